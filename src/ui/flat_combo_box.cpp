// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/flat_combo_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace ui {

// Paints the closed face of a combo box, while the list and the handling of keys and mouse stay
// with QComboBox. paintEvent asks the style where the arrow belongs, derives the button and text
// areas from that, and leaves frame and arrow to the shared flat painting functions, using the
// colours from setColours.
FlatComboBox::FlatComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
}

void FlatComboBox::setColours(const FlatColours &colours)
{
    m_colours = colours;
    update();
}

void FlatComboBox::paintEvent(QPaintEvent *)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QPainter painter(this);
    drawFlatFrame(painter, rect(), m_colours);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // Only the left edge comes from the style; the rest follows the area inside the border, so the
    // button fills it. QRect::right() is left + width - 1, hence the + 1.
    const QRect button(arrow.left(), inner.top(), inner.right() - arrow.left() + 1,
                       inner.height());
    // Qt sets State_On while the list is open, so the button looks pressed for that time.
    drawFlatArrowButton(painter, button, Qt::DownArrow, m_colours,
                        option.state & QStyle::State_On, isEnabled());

    // The current item, highlighted while the list has the focus.
    const QRect field(inner.left() + 1, inner.top() + 1, button.left() - inner.left() - 2,
                      inner.height() - 2);
    QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::Text);
    if (hasFocus()) {
        painter.fillRect(field, palette().color(QPalette::Highlight));
        ink = palette().color(QPalette::HighlightedText);
    }
    painter.setPen(ink);
    painter.setFont(font());
    // The width is 2 less because the text is drawn 2 pixels in from the field's left edge.
    const QString text =
        fontMetrics().elidedText(currentText(), Qt::ElideRight, field.width() - 2);
    painter.drawText(field.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace ui
