/*
 * Builds the preview controls at fixed positions, without a layout, and puts them into their empty
 * state. The picture label is a child of the panel label and covers its caption, so clearing the
 * picture is enough to bring the caption back. Clicks on the picture reach the group through an
 * event filter and leave it as a signal.
 */
#include "app/preview_group.h"

#include "platform/ui_style.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

QLabel *placeLabel(QWidget *parent, const char *name, int left, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->move(left, top);
    return label;
}

} // namespace

PreviewGroup::PreviewGroup(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("GroupBox3"));
    setGeometry(0, 280, 417, 137);

    // The panel's caption shows whenever the picture above it is empty.
    Panel2 = new QLabel(QStringLiteral("图片预览"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(1);
    Panel2->setFont(ui::songFont(21));
    ui::setBackground(Panel2, Qt::white);
    ui::setTextColour(Panel2, ui::kGreyText);

    Image2 = new QLabel(Panel2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(QStringLiteral("点击观看大图"));
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel has no click signal of its own, so the group watches the label's events.
    Image2->installEventFilter(this);

    Label13 = placeLabel(this, "Label13", 136, 19);
    Label18 = placeLabel(this, "Label18", 136, 40);
    Label19 = placeLabel(this, "Label19", 136, 64);
    Label20 = placeLabel(this, "Label20", 280, 64);
    Label21 = placeLabel(this, "Label21", 136, 88);
    Label22 = placeLabel(this, "Label22", 280, 88);
    Label23 = placeLabel(this, "Label23", 136, 112);

    // Comes last because it writes to the panel, the picture and the seven labels made above.
    ShowEmptyState();
}

void PreviewGroup::SetPanelSize(int width, int height)
{
    Panel2->setGeometry(5, 10, width, height);
    // A 120 x 120 panel gives a 118 x 118 picture at (1, 1); qMax keeps a panel narrower than 2
    // pixels from asking for a negative size.
    Image2->setGeometry(1, 1, qMax(0, width - 2), qMax(0, height - 2));
}

void PreviewGroup::ShowEmptyState()
{
    Image2->clear();
    SetPanelSize(120, 120);
    Panel2->show();
    const std::pair<QLabel *, const char16_t *> captions[] = {
        {Label13, u"图片尺寸：(无)"}, {Label18, u"相机："}, {Label19, u"光圈："},
        {Label20, u"快门："},         {Label21, u"焦距："}, {Label22, u"ISO ："},
        {Label23, u"拍摄时间："},
    };
    for (const auto &[label, caption] : captions) {
        label->setText(QString::fromUtf16(caption));
        // No layout sizes these labels, so a new text needs this call or it may be cut off.
        label->adjustSize();
    }
}

bool PreviewGroup::eventFilter(QObject *watched, QEvent *event)
{
    // The release must fall inside the picture: a press dragged off it and let go elsewhere is no
    // click.
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        Image2->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        emit image2Clicked();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
