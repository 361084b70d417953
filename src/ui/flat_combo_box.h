// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/flat_painting.h"

#include <QComboBox>

namespace ui {

// A flat drop-down list without typing: a face with a one-pixel border and a
// small arrow button. The list that drops down is the usual one.
class FlatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FlatComboBox(QWidget *parent = nullptr);

    void setColours(const FlatColours &colours);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FlatColours m_colours;
};

} // namespace ui
