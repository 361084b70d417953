// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs and messages opened from the editor belong to the editor (or to
// its own dialogs), so that the window manager keeps them above the editor,
// which stays on top; the main window's belong to the main window. And Esc:
// in crop mode it leaves crop mode, outside it closes the editor.
#include "app/help_window.h"
#include "editor/custom_selection_dialog.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/escape_key.h"
#include "editor_session.h"
#include "fixture_jpeg.h"
#include "widget_helpers.h"
#include "ui/flat_spin_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace app;

using namespace testkit;

// Each test gets a new temporary folder and a new EditorSession with its main window, editor and
// dialogs. Menu commands are triggered by object name, queued answers play the user while a dialog
// is open, and the session's scripted dialogs record the owner of each dialog and message for the
// checks afterwards.
class TestEditorDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dialogsBelongToTheirWindow();
    void customSelectionAndItsMessage();
    void customSizeSaveItsFileDialogAndMessage();
    void saveDialogAndMessages_data();
    void saveDialogAndMessages();

    void escapeRule_data();
    void escapeRule();
    void escape_data();
    void escape();

private:
    QString photo(const QString &name);
    void openInCropMode(bool withSelection = true);
    // The window that owns `widget`'s window: its transient parent.
    [[nodiscard]] static const QWidget *ownerOf(const QWidget *widget);

    // Declared before the session, so that the session is destroyed first and its photos' folder
    // outlasts it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorSession> m_session;
    // Taken from the session in init() and of no use once that is reset.
    editor::TshowjpgDlg *m_editor = nullptr;
};

void TestEditorDialogs::init()
{
    m_session.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<EditorSession>();
    m_editor = m_session->editor;
    // An exposed main window has a window handle, which the editor's transient parent can then
    // refer to.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->form));
}

void TestEditorDialogs::cleanup()
{
    // The session goes first, as in init(), because it may still be showing a photo from the
    // folder.
    m_session.reset();
    m_dir.reset();
}

QString TestEditorDialogs::photo(const QString &name)
{
    JpegRecipe fixture;
    fixture.pixels = testPattern(320, 240);
    return writeJpeg(m_dir->path(), name, fixture);
}

// A check that fails in here returns from this helper only; the calling test carries on with
// whatever state was reached.
void TestEditorDialogs::openInCropMode(bool withSelection)
{
    m_session->list({photo(QStringLiteral("a.jpg"))});
    QVERIFY(m_session->open());
    m_session->toggleCropMode();
    QVERIFY(m_editor->viewState().FCropMode);
    if (withSelection) {
        // The drag starts from where the photo is drawn, not from the editor's corner, so it lies
        // on the picture: from 10, 10 to 110, 80 within it, 100 by 70 pixels.
        const QPoint corner = m_session->drawnPlace().topLeft();
        m_session->drawSelection(corner + QPoint(10, 10), corner + QPoint(110, 80));
        QVERIFY(!m_editor->cropState().selection.isEmpty());
    }
}

// Looks at the window system's side of ownership, which parentWidget() does not show: it takes the
// transient parent of the widget's window and searches the top-level widgets for the one with that
// window. The result is null if the widget has no window handle yet or its window has no owner.
const QWidget *TestEditorDialogs::ownerOf(const QWidget *widget)
{
    const QWindow *window = widget->windowHandle();
    const QWindow *owner = window ? window->transientParent() : nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (owner && top->windowHandle() == owner)
            return top;
    }
    return nullptr;
}

void TestEditorDialogs::dialogsBelongToTheirWindow()
{
    AppWindows &windows = m_session->windows;
    // Widget parents can be compared before anything is opened. The transient parent is checked
    // further down, after open(), when the editor has a window.
    QCOMPARE(windows.showjpgDlg->parentWidget(), windows.Form1);
    QCOMPARE(windows.helpDlg->parentWidget(), windows.Form1);
    QCOMPARE(windows.SetupDlg->parentWidget(), windows.showjpgDlg);
    QCOMPARE(windows.selectDlg->parentWidget(), windows.showjpgDlg);
    // The editor itself is opened by the main window.
    m_session->list({photo(QStringLiteral("a.jpg"))});
    QVERIFY(m_session->open());
    // Opening the editor is itself recorded as a dialog, so this list has one entry already. That
    // is why the other tests look at last().
    QCOMPARE(m_session->dialogs.dialogOwners, (QList<const QWidget *>{windows.Form1}));
    QCOMPARE(ownerOf(m_editor), windows.Form1);
}

void TestEditorDialogs::customSelectionAndItsMessage()
{
    openInCropMode();
    bool ownedWhileOpen = false;
    // Queued before trigger(), because it runs inside that call while the dialog is open. The
    // owner is looked up at that moment and kept in a flag for the check afterwards.
    m_session->dialogs.dialogAnswers.enqueue([&](QDialog *dialog) {
        auto *dlg = qobject_cast<editor::TselectDlg *>(dialog);
        QVERIFY(dlg);
        ownedWhileOpen = ownerOf(dlg) == m_editor;
        // Far wider than the 320 pixels of the photo, so confirming brings up the message.
        typeOver(dlg->FlatSpinEditInteger1, QStringLiteral("99999"));
        QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton); // "确定": out of range
    });
    m_session->trigger("N18");
    QCOMPARE(m_session->dialogs.dialogOwners.last(), m_editor);
    QVERIFY(ownedWhileOpen);
    QCOMPARE(m_session->dialogs.messages.size(), 1);
    QCOMPARE(m_session->dialogs.messages[0].text, QStringLiteral("你选择的宽度超出了范围!"));
    // The message belongs to the dialog it came from, one level below the editor.
    QCOMPARE(m_session->dialogs.messages[0].owner, m_session->windows.selectDlg);
}

void TestEditorDialogs::customSizeSaveItsFileDialogAndMessage()
{
    openInCropMode();
    bool ownedWhileOpen = false;
    m_session->dialogs.dialogAnswers.enqueue([&](QDialog *dialog) {
        auto *dlg = qobject_cast<editor::TSetupDlg *>(dialog);
        QVERIFY(dlg);
        ownedWhileOpen = ownerOf(dlg) == m_editor;
        QTest::mouseClick(dlg->SpeedButton2, Qt::LeftButton); // "确定" without a file
        // Still possible because the refused confirmation leaves the dialog open. No save answer
        // is queued, which counts as cancelling.
        QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton); // "文件", cancelled
    });
    m_session->trigger("N14");
    QCOMPARE(m_session->dialogs.dialogOwners.last(), m_editor);
    QVERIFY(ownedWhileOpen);
    QCOMPARE(m_session->dialogs.messages.size(), 1);
    QCOMPARE(m_session->dialogs.messages[0].text, QStringLiteral("请选择文件名!"));
    QCOMPARE(m_session->dialogs.messages[0].owner, m_session->windows.SetupDlg);
    QCOMPARE(m_session->dialogs.saveOwners,
             (QList<const QWidget *>{m_session->windows.SetupDlg}));
}

// N6 and N7 get as far as the file dialog and are refused for the file chosen there. N12 is
// refused for its missing selection.
void TestEditorDialogs::saveDialogAndMessages_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withSelection");
    QTest::newRow("保存选区中的图像 over the listed photo") << "N6" << true;
    QTest::newRow("选区按原图比例保存 over the listed photo") << "N7" << true;
    QTest::newRow("选区－>桌面 without a selection") << "N12" << false;
}

void TestEditorDialogs::saveDialogAndMessages()
{
    QFETCH(QString, command);
    QFETCH(bool, withSelection);
    openInCropMode(withSelection);
    // The photo on display may not be replaced: the save is refused.
    m_session->dialogs.saveAnswers.enqueue(m_session->form->ListView1->caption(0));
    m_session->trigger(qPrintable(command));
    // The outcome can arrive through the event loop after trigger() has returned, so messages are
    // counted only after this wait.
    QVERIFY(m_session->waitForCommand());
    if (withSelection)
        QCOMPARE(m_session->dialogs.saveOwners, (QList<const QWidget *>{m_editor}));
    QCOMPARE(m_session->dialogs.messages.size(), 1);
    QCOMPARE(m_session->dialogs.messages[0].caption, QStringLiteral("错误"));
    QCOMPARE(m_session->dialogs.messages[0].owner, m_editor);
}

void TestEditorDialogs::escapeRule_data()
{
    QTest::addColumn<bool>("cropMode");
    QTest::addColumn<editor::EscapeAction>("expected");
    QTest::newRow("crop mode") << true << editor::EscapeAction::LeaveCropMode;
    QTest::newRow("viewing") << false << editor::EscapeAction::CloseEditor;
}

void TestEditorDialogs::escapeRule()
{
    QFETCH(bool, cropMode);
    QFETCH(editor::EscapeAction, expected);
    QCOMPARE(editor::EscapeActionFor(cropMode), expected);
}

// The rows cross both flags, so they show that the place of the focus makes no difference to what
// Esc does.
void TestEditorDialogs::escape_data()
{
    QTest::addColumn<bool>("cropMode");
    QTest::addColumn<bool>("fromInfoList"); // the information list has the focus
    QTest::newRow("crop mode: leaves it, the editor stays") << true << false;
    QTest::newRow("crop mode, in the information list") << true << true;
    QTest::newRow("viewing: closes the editor") << false << false;
    QTest::newRow("viewing, in the information list") << false << true;
}

void TestEditorDialogs::escape()
{
    QFETCH(bool, cropMode);
    QFETCH(bool, fromInfoList);
    if (cropMode) {
        openInCropMode();
    } else {
        m_session->list({photo(QStringLiteral("a.jpg"))});
        QVERIFY(m_session->open());
    }
    // Where the keyboard is: the focused control, which leaves Esc to the
    // window.
    QWidget *target = m_editor->focusWidget() ? m_editor->focusWidget() : m_editor;
    // keyClick() sends the key straight to the widget it is given, so choosing the list as target
    // is enough; the focus does not have to be moved.
    if (fromInfoList)
        target = testkit::control<QTableWidget>(m_editor, "ListView1");
    QTest::keyClick(target, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!m_editor->viewState().FCropMode);
    QVERIFY(!testkit::control<editor::CropOverlay>(m_editor, "Image1")->isVisible());
    // Crop mode and its overlay are gone in both cases. Only the editor's visibility tells them
    // apart: it stays open exactly when crop mode was on.
    QCOMPARE(m_editor->isVisible(), cropMode);
    if (cropMode) {
        // Leaving crop mode must also put the controls back: the button reads 截图 again and the
        // combo box can be used.
        QCOMPARE(testkit::control<QToolButton>(m_editor, "SpeedButton1")->text(),
                 QStringLiteral("截图"));
        QVERIFY(testkit::control<QComboBox>(m_editor, "ComboBox1")->isEnabled());
        // A second Esc, now outside crop mode, closes it.
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!m_editor->isVisible());
    }
}

QTEST_MAIN(TestEditorDialogs)
#include "test_editor_dialogs.moc"
