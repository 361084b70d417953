// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scripted_dialogs.h"

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// Checks shared by the tests of the program's own dialogs.
namespace testkit {

// Shows `dialog` through the dialog seam with `answer` (if any) acting on it
// while it is open, and returns its result.
inline int runDialogWith(ScriptedDialogs &dialogs, QDialog *dialog,
                         const std::function<void()> &answer)
{
    if (answer)
        dialogs.dialogAnswers.enqueue([answer](QDialog *) { answer(); });
    return ui::userDialogs().runDialog(dialog, dialog->parentWidget());
}

// One of the program's own dialogs, owned by a window in a corner of the
// screen as the main window owns it, with every dialog and message answered
// by the script.
template <typename Dialog>
class DialogFixture {
public:
    DialogFixture()
    {
        owner.setGeometry(0, 0, 200, 150);
        owner.show();
        dialog = new Dialog(&owner);
        dialogs.onMessage = [this](const ScriptedDialogs::Message &) {
            openAtMessage = dialog->isVisible();
        };
    }

    // Shows the dialog through the seam with `answer` acting on it.
    int run(const std::function<void()> &answer) { return runDialogWith(dialogs, dialog, answer); }

    ScriptedDialogs dialogs; // first made, last gone
    QWidget owner;
    Dialog *dialog = nullptr; // owned by `owner`
    bool openAtMessage = false; // the dialog was open when the last message showed
};

// A fixed-size dialog with the given caption and client size, its face
// colour, "宋体" at 14 pixels, centred on its screen when shown.
inline void verifyDialogFrame(ScriptedDialogs &dialogs, QDialog *dialog, const QString &caption,
                              const QSize &client, const QColor &face)
{
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->size(), client);
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->palette().color(QPalette::Window), face);
    QCOMPARE(dialog->font().pixelSize(), 14);
    QVERIFY(dialog->font().families().contains(QStringLiteral("宋体")));

    QPoint offset;
    runDialogWith(dialogs, dialog, [&] {
        offset = dialog->frameGeometry().center() -
                 dialog->screen()->availableGeometry().center();
    });
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2 off centre").arg(offset.x()).arg(offset.y())));
}

// The columns of a table of controls for verifyControl: name, place, text.
inline void addControlColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // no size: the top-left only
    QTest::addColumn<QString>("text");
}

inline void addControlRow(const char *name, const QRect &place, const char *text)
{
    QTest::newRow(name) << QString::fromLatin1(name) << place << QString::fromUtf8(text);
}

// A control of a window laid out at fixed places: found by name under
// `parent`, at `place` (only its top-left when `place` has no size), with
// `text` as its text property (empty for controls without one). Buttons carry
// a picture, take the focus by Tab only (a click leaves it where it was) and
// are named by their captions.
inline void verifyControl(QWidget *parent, const QString &name, const QRect &place,
                          const QString &text)
{
    auto *control = parent->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->parentWidget(), parent);
    if (place.isEmpty())
        QCOMPARE(control->pos(), place.topLeft());
    else
        QCOMPARE(control->geometry(), place);
    QCOMPARE(control->property("text").toString(), text);
    if (auto *button = qobject_cast<QToolButton *>(control)) {
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        QCOMPARE(button->accessibleName(), text);
    }
}

} // namespace testkit
