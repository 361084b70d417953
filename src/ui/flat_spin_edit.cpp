// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/flat_spin_edit.h"

#include "ui/spin_rules.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace ui {

// An integer field whose number exists only as the text of its line edit: value() parses that text
// at each call, and setValue, the arrows and a loss of focus replace it through showText. The
// number rules are in the functions of spin_rules.h, which are handed the text or value together
// with the limits they need. Typing is filtered by character only. paintEvent draws the frame and
// buttons, and the line edit, a child widget, shows the text.
FlatSpinEditInteger::FlatSpinEditInteger(QWidget *parent) : QAbstractSpinBox(parent)
{
    // The text is only ever read as typed (see value()); Qt keeps no value.
    setKeyboardTracking(false);
    setColours(m_colours);
    showText(QStringLiteral("0"));
}

void FlatSpinEditInteger::setMinValue(int minimum)
{
    m_minimum = minimum;
}

void FlatSpinEditInteger::setMaxValue(int maximum)
{
    m_maximum = maximum;
}

void FlatSpinEditInteger::setIncrement(int increment)
{
    m_increment = increment;
}

int FlatSpinEditInteger::value() const
{
    return SpinTextValue(text(), m_minimum);
}

void FlatSpinEditInteger::setValue(int value)
{
    showText(QString::number(ClampSpinValue(value, m_minimum, m_maximum)));
}

void FlatSpinEditInteger::setColours(const FlatColours &colours)
{
    m_colours = colours;
    QPalette pal = palette();
    // The line edit takes its background from Base in its own palette, so the face colour has to
    // be set there as well as on the field.
    pal.setColor(QPalette::Base, colours.face);
    setPalette(pal);
    lineEdit()->setPalette(pal);
    update();
}

QValidator::State FlatSpinEditInteger::validate(QString &input, int &) const
{
    // Checks characters, not the number: a lone "-" or an empty text is Acceptable too, so Qt does
    // not step in to correct it. as_const keeps the loop from detaching the string.
    for (const QChar c : std::as_const(input))
        if (!IsSpinFieldChar(c))
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

void FlatSpinEditInteger::stepBy(int steps)
{
    if (isReadOnly())
        return;
    // An arrow gives 1 or -1 step, a page key 10 or -10. Widening before the multiplication
    // matters: 10 steps of 1,000,000,000 would overflow an int.
    showText(QString::number(SteppedSpinValue(text(), std::int64_t(steps) * m_increment,
                                              m_minimum, m_maximum)));
}

QAbstractSpinBox::StepEnabled FlatSpinEditInteger::stepEnabled() const
{
    // Both directions stay enabled even at a limit; stepBy keeps the result within range.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void FlatSpinEditInteger::focusOutEvent(QFocusEvent *event)
{
    // Only a move to another control of the window limits the number: a
    // window that closes or loses the desktop's focus leaves the text as
    // typed, so that what was typed is what the window's owner reads.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        const QString limited = SpinTextOnLeave(text(), m_minimum, m_maximum);
        // setText drops the undo history and moves the cursor, so the text is replaced only when
        // limiting changes it.
        if (limited != text())
            showText(limited);
    }
    // Comes last because the base class emits editingFinished here, and listeners should then read
    // the limited number.
    QAbstractSpinBox::focusOutEvent(event);
}

void FlatSpinEditInteger::paintEvent(QPaintEvent *)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option,
                                             QStyle::SC_SpinBoxUp, this);
    const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &option,
                                               QStyle::SC_SpinBoxDown, this);
    // State_Sunken tells that a button is held down, activeSubControls which one; both are needed
    // to tint the right button.
    const bool sunken = option.state & QStyle::State_Sunken;
    QPainter painter(this);
    drawFlatFrame(painter, rect(), m_colours);
    // The buttons reach the border: the frame's line closes them.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // The height ends just above the down button's first row, so the two never overlap. Both take
    // their left edge from the up arrow and so line up.
    const QRect upButton(up.left(), inner.top(), inner.right() - up.left() + 1,
                         down.top() - inner.top());
    const QRect downButton(up.left(), down.top(), upButton.width(),
                           inner.bottom() - down.top() + 1);
    drawFlatArrowButton(painter, upButton, Qt::UpArrow, m_colours,
                        sunken && (option.activeSubControls & QStyle::SC_SpinBoxUp), isEnabled());
    drawFlatArrowButton(painter, downButton, Qt::DownArrow, m_colours,
                        sunken && (option.activeSubControls & QStyle::SC_SpinBoxDown),
                        isEnabled());
    // The pen still has the triangle's colour from the last button, so it is set again for the
    // line between the two.
    painter.setPen(m_colours.border);
    painter.drawLine(downButton.topLeft(), downButton.topRight());
}

void FlatSpinEditInteger::showText(const QString &text)
{
    lineEdit()->setText(text);
}

} // namespace ui
