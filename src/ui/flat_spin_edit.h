// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/flat_painting.h"

#include <QAbstractSpinBox>

namespace ui {

// A flat integer spin field. Typing takes digits and the signs + and -; the
// text is read as typed (see SpinTextValue), so a number out of range stays
// out of range until the focus moves to another control of the window, which
// brings it within the limits. An arrow adds or subtracts the increment and
// keeps the result within the limits. Setting the value from code keeps it
// within the limits unless they are equal.
class FlatSpinEditInteger : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit FlatSpinEditInteger(QWidget *parent = nullptr);

    [[nodiscard]] int minValue() const { return m_minimum; }
    [[nodiscard]] int maxValue() const { return m_maximum; }
    [[nodiscard]] int increment() const { return m_increment; }
    // The limits do not change the text shown.
    void setMinValue(int minimum);
    void setMaxValue(int maximum);
    void setIncrement(int increment);

    // The text read as typed, not limited; text that is not a whole number
    // reads as the minimum.
    [[nodiscard]] int value() const;
    void setValue(int value);

    void setColours(const FlatColours &colours);

    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showText(const QString &text);

    int m_minimum = 0;
    int m_maximum = 0;
    int m_increment = 1;
    FlatColours m_colours;
};

} // namespace ui
