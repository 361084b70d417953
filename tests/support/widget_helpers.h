// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <functional>

namespace testkit {

// The control of `window` with the object name `name` (its window name),
// wherever the window's parts hold it; the dialogs and menus the window owns
// are windows of their own and not looked into. A name the window does not
// have ends the test at once.
template <typename T> T *control(const QObject *window, const char *name)
{
    std::deque<const QObject *> open{window};
    while (!open.empty()) {
        const QObject *object = open.front();
        open.pop_front();
        for (QObject *child : object->children()) {
            const auto *widget = qobject_cast<const QWidget *>(child);
            if (widget && widget->isWindow())
                continue;
            if (child->objectName() == QLatin1StringView(name))
                if (T *found = qobject_cast<T *>(child))
                    return found;
            open.push_back(child);
        }
    }
    qFatal("%s has no %s", qPrintable(window->objectName()), name);
    std::abort();
}

// Types `text` over the whole text of a field (a line edit or a spin box),
// key by key, as a user who selects all and types would. The field need not
// have the focus, so no focus change happens.
inline void typeOver(QWidget *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Calls `opener`, which opens a modal window and runs its loop, and from
// within that loop calls `inside` with the window once it is shown, then
// closes it if `inside` has not. False when no modal window opened.
inline bool whileModal(const std::function<void()> &opener,
                       const std::function<void(QWidget *modal)> &inside)
{
    QWidget *outer = QApplication::activeModalWidget();
    bool opened = false;
    // Polled, not waited for: the opener may handle events before its
    // window's own loop starts, and a wait there would hold that loop off.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal || modal == outer || !modal->isVisible())
            return;
        poll.stop();
        opened = true;
        inside(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
    poll.start();
    opener();
    poll.stop();
    return opened;
}

} // namespace testkit
