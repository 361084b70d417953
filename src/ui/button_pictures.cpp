// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/button_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// Paints the button icons, the logo and the program's picture onto transparent pixmaps.
// buttonPicture sends the four step pictures through stepPixmap, once enabled and once disabled,
// and paints the others in one switch that shares the page, badge and folder helpers. Button
// pictures are laid out on a fixed grid of kSide pixels, the two larger pictures on a grid of 32
// units scaled to the side asked for. The helpers leave pen and brush changed, so a shape drawn
// after one has to set its own. Pixmaps need the application object, so it must exist first.
constexpr int kSide = 16;

void drawPage(QPainter &p)
{
    // The corners lie on half pixels because a pen is centred on its path: an edge at x = 2.5 with
    // a one-pixel pen fills just column 2, while an edge at x = 2 would be smeared by antialiasing
    // over columns 1 and 2.
    QPainterPath page;
    page.moveTo(2.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(2.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // These two lines turn the cut corner between (9.5, 1.5) and (12.5, 4.5) into a folded ear.
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
    p.setPen(QPen(QColor(150, 170, 200), 1));
    // y takes 7, 9 and 11, which gives three lines of writing at 7.5, 9.5 and 11.5 with an empty
    // row between them.
    for (int y = 7; y <= 11; y += 2)
        p.drawLine(QPointF(4.5, y + 0.5), QPointF(9.5, y + 0.5));
}

void drawBadge(QPainter &p, const QColor &colour, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The disc fills the lower right quarter, 8 to 16 both ways, and covers what is already there,
    // so the badge has to be drawn after the page.
    p.drawEllipse(QRectF(8, 8, 8, 8));
    p.setPen(QPen(Qt::white, 1.6));
    // The pen's default square cap adds 0.8 at each end, so the bar from 9.8 to 14.2 is seen from
    // 9 to 15, inside the disc of 8 to 16.
    p.drawLine(QPointF(9.8, 12), QPointF(14.2, 12));
    if (plus)
        p.drawLine(QPointF(12, 9.8), QPointF(12, 14.2));
}

void drawFolder(QPainter &p, bool open)
{
    const QColor edge(160, 110, 20);
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.5, 3.5);
    back.lineTo(7.5, 5.5);
    back.lineTo(14.5, 5.5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    if (open) {
        QPainterPath front;
        // The flap is painted over the back, starting from the same lower left corner and leaning
        // right to 15.5, one unit past the back's edge. The pen is still the one set for the back,
        // so both outlines match.
        front.moveTo(1.5, 13.5);
        front.lineTo(4.0, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.5, 13.5);
        front.closeSubpath();
        p.setBrush(QColor(252, 225, 130));
        p.drawPath(front);
    }
}

// A step through the list: a triangle, pointing left or right, with a bar
// at its tip for the first and last.
void drawStep(QPainter &p, bool right, bool bar, const QColor &fill, const QColor &edge)
{
    QPainterPath triangle;
    // Left and right are mirrored about x = 8: the tips at 12.5 and 3.5 add up to 16, and so do
    // the bases at 4.5 and 11.5. Keep that sum when moving a point, or the two directions no
    // longer match.
    const double tip = right ? 12.5 : 3.5;
    const double base = right ? 4.5 : 11.5;
    triangle.moveTo(base, 2.5);
    triangle.lineTo(tip, 8.0);
    triangle.lineTo(base, 13.5);
    triangle.closeSubpath();
    p.setPen(QPen(edge, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
    if (bar) {
        // The bar spans 13 to 15 or, mirrored, 1 to 3. Half the outline's width lies outside it,
        // so its edge reaches 12.5 or 3.5 and just meets the triangle's tip.
        const double x = right ? 13.0 : 1.0;
        p.drawRect(QRectF(x, 2.5, 2, 11));
    }
}

bool isStep(ButtonPicture picture)
{
    return picture == ButtonPicture::First || picture == ButtonPicture::Previous ||
           picture == ButtonPicture::Next || picture == ButtonPicture::Last;
}

QPixmap blank(int side)
{
    QPixmap pixmap(side, side);
    // A new pixmap has undefined contents; without the fill, the area around the shapes could show
    // anything.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap stepPixmap(ButtonPicture picture, bool enabled)
{
    QPixmap pixmap = blank(kSide);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = enabled ? QColor(40, 110, 210) : QColor(215, 215, 215);
    const QColor edge = enabled ? QColor(15, 50, 120) : QColor(170, 170, 170);
    const bool right = picture == ButtonPicture::Next || picture == ButtonPicture::Last;
    const bool bar = picture == ButtonPicture::First || picture == ButtonPicture::Last;
    drawStep(p, right, bar, fill, edge);
    p.end();
    return pixmap;
}

} // namespace

QIcon buttonPicture(ButtonPicture picture)
{
    if (isStep(picture)) {
        QIcon icon(stepPixmap(picture, true));
        // With only the first pixmap, Qt would have the style derive the disabled look from the
        // enabled one.
        icon.addPixmap(stepPixmap(picture, false), QIcon::Disabled);
        return icon;
    }
    QPixmap pixmap = blank(kSide);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // There is no default branch, so a compiler that checks enum switches can report a newly added
    // picture. Until it gets a case, such a picture comes out fully transparent. The step pictures
    // have returned by now and are listed only to keep the switch complete.
    switch (picture) {
    case ButtonPicture::AddFiles:
        drawPage(p);
        drawBadge(p, QColor(30, 150, 50), true);
        break;
    case ButtonPicture::AddFolder:
        drawFolder(p, true);
        break;
    case ButtonPicture::Folder:
        drawFolder(p, false);
        break;
    case ButtonPicture::Stop:
        p.setPen(QPen(QColor(130, 0, 0), 1));
        p.setBrush(QColor(210, 30, 30));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        break;
    case ButtonPicture::RemoveEntry:
        drawPage(p);
        drawBadge(p, QColor(200, 40, 40), false);
        break;
    case ButtonPicture::ClearList:
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case ButtonPicture::Help: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 100, 200));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont font;
        // A size in pixels, not points, keeps the mark fitted to its 14-pixel disc whatever the
        // screen's resolution.
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ButtonPicture::Convert: {
        QPainterPath arrow;
        arrow.moveTo(1.5, 5.5);
        arrow.lineTo(8.5, 5.5);
        arrow.lineTo(8.5, 2.0);
        arrow.lineTo(14.5, 8.0);
        arrow.lineTo(8.5, 14.0);
        arrow.lineTo(8.5, 10.5);
        arrow.lineTo(1.5, 10.5);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(20, 110, 30), 1));
        p.setBrush(QColor(60, 180, 70));
        p.drawPath(arrow);
        break;
    }
    case ButtonPicture::Exit: {
        p.setPen(QPen(QColor(90, 60, 30), 1));
        p.setBrush(QColor(180, 130, 80));
        p.drawRect(QRectF(1.5, 1.5, 8, 13));
        p.setBrush(QColor(90, 60, 30));
        p.drawEllipse(QRectF(7, 7.5, 1.6, 1.6));
        p.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The arrow is painted after the door because it starts inside it, at x = 9, and crosses
        // the door's edge at 9.5.
        p.drawLine(QPointF(9, 8), QPointF(15, 8));
        p.drawLine(QPointF(12.5, 5.5), QPointF(15, 8));
        p.drawLine(QPointF(12.5, 10.5), QPointF(15, 8));
        break;
    }
    case ButtonPicture::Confirm:
        p.setPen(QPen(QColor(30, 150, 50), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
        break;
    case ButtonPicture::Crop:
        p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        // Two L shapes cross at (4, 4) and (12, 12). Their pen is 2 wide and covers one unit to
        // each side of the line, which leaves 5 to 11 free in both directions: exactly the
        // translucent square filled below.
        p.drawPolyline(QPolygonF({QPointF(4, 1), QPointF(4, 12), QPointF(15, 12)}));
        p.drawPolyline(QPolygonF({QPointF(1, 4), QPointF(12, 4), QPointF(12, 15)}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 180, 240, 160));
        p.drawRect(QRectF(5, 5, 6, 6));
        break;
    case ButtonPicture::Restore: {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(200, 230, 255));
        p.drawRect(QRectF(5.5, 5.5, 9, 9));
        p.setPen(QPen(QColor(30, 110, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 90 and spanning 180 degrees, the arc runs from the top over the left side to
        // the bottom; the arrow head below has its point at the arc's top end, (6, 1.5).
        p.drawArc(QRectF(1.5, 1.5, 9, 9), 90 * 16, 180 * 16);
        p.drawPolyline(QPolygonF({QPointF(4, 0.5), QPointF(6, 1.5), QPointF(4, 3.5)}));
        break;
    }
    case ButtonPicture::Cancel:
        p.setPen(QPen(QColor(150, 20, 20), 1));
        p.setBrush(QColor(215, 45, 45));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case ButtonPicture::SaveFile:
        p.setPen(QPen(QColor(20, 50, 120), 1));
        p.setBrush(QColor(50, 100, 190));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 210, 225));
        p.drawRect(QRectF(4.5, 1.5, 7, 4.5)); // the shutter
        p.setBrush(QColor(20, 50, 120));
        p.drawRect(QRectF(9, 2.5, 1.5, 2.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 8.5, 9, 6)); // the label
        break;
    case ButtonPicture::First:
    case ButtonPicture::Previous:
    case ButtonPicture::Next:
    case ButtonPicture::Last:
        break; // drawn above
    case ButtonPicture::Desktop:
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(90, 160, 230));
        p.drawRect(QRectF(1.5, 2.5, 13, 9));
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRectF(6.5, 11.5, 3, 2));
        p.drawRect(QRectF(4.5, 13.5, 7, 1));
        break;
    }
    // Painting ends here so that the icon is built from a pixmap no painter is still working on.
    p.end();
    return QIcon(pixmap);
}

QPixmap makerLogo(int side)
{
    QPixmap pixmap = blank(side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates and pen widths are in units of 1/32 of the side: at side 48 one
    // unit is 1.5 pixels. Dividing by 32.0 keeps that fraction, which an integer division would
    // drop.
    p.scale(side / 32.0, side / 32.0);
    // A green disc with a white "d" and a small sail: the maker's mark.
    QRadialGradient disc(QPointF(12, 10), 22);
    // The gradient's centre (12, 10) lies up and left of the disc's centre (16, 16), so the light
    // seems to come from there. The radius of 22 reaches roughly to the far edge, where the
    // darkest green falls.
    disc.setColorAt(0, QColor(90, 180, 90));
    disc.setColorAt(1, QColor(0, 87, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // Without this the bowl of the letter would be filled with the gradient, which is still the
    // current brush.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 13, 10, 10));
    // The stem stands at x = 18, the right edge of the bowl (8 + 10), and ends level with the
    // bowl's bottom at 23.
    p.drawLine(QPointF(18, 7), QPointF(18, 23));
    QPainterPath sail;
    sail.moveTo(21, 8);
    sail.lineTo(27, 19);
    sail.lineTo(21, 19);
    sail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 90));
    p.drawPath(sail);
    p.end();
    return pixmap;
}

QPixmap programPicture(int side)
{
    QPixmap pixmap = blank(side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    // A large photo behind a small one, with an arrow from the first to the second.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 24, 18));
    QLinearGradient sky(0, 2, 0, 19);
    sky.setColorAt(0, QColor(120, 180, 240));
    sky.setColorAt(1, QColor(200, 230, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(QRectF(3, 3, 21, 15));
    p.setBrush(QColor(60, 150, 60));
    // The hills start and end on y = 18, the lower edge of the sky, with peaks at y = 9 and y =
    // 12.
    p.drawPolygon(QPolygonF(
        {QPointF(3, 18), QPointF(10, 9), QPointF(16, 15), QPointF(19, 12), QPointF(24, 18)}));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(255, 250, 220));
    // Painted after the large photo, since it overlaps that photo's lower right corner at (25.5,
    // 19.5).
    p.drawRect(QRectF(17.5, 17.5, 13, 10));
    p.setPen(QPen(QColor(200, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow lies below the large photo and ends at x = 14, short of the small photo's edge at
    // 17.5.
    p.drawLine(QPointF(8, 24), QPointF(14, 24));
    p.drawLine(QPointF(11.5, 21.5), QPointF(14, 24));
    p.drawLine(QPointF(11.5, 26.5), QPointF(14, 24));
    p.end();
    return pixmap;
}

} // namespace ui
