// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <deque>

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

} // namespace testkit
