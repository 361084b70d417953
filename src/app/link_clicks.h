// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace app {

// Makes plain widgets (a logo, a label) work as one link: a left click
// released inside any of them calls `clicked`.
class LinkClicks : public QObject {
    Q_OBJECT
public:
    LinkClicks(QObject *parent, std::function<void()> clicked);

    // Shows the pointing hand over `widget` and takes its clicks.
    void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_clicked;
};

} // namespace app
