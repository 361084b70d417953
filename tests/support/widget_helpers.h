// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace testkit {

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
