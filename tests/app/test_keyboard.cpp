// SPDX-License-Identifier: GPL-3.0-or-later
// The windows without a mouse: Tab reaches every button in order, Return and
// Esc end both dialogs, Return and Delete act on the file list, the page and
// end keys step through the list in the editor, and every control has a
// name a screen reader can say.
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/custom_selection_dialog.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/editor_window.h"
#include "fixture_jpeg.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "ui/button_pictures.h"
#include "ui/flat_spin_edit.h"
#include "widget_helpers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <utility>

using namespace app;
using testkit::ScriptedDialogs;

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabOrder_data();
    void tabOrder();
    void dialogKeys_data();
    void dialogKeys();
    void returnOpensTheEditor();
    void deleteRemovesTheRow_data();
    void deleteRemovesTheRow();
    void editorSteps_data();
    void editorSteps();
    void editorStepsFollowTheListsLength_data();
    void editorStepsFollowTheListsLength();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void stepPicturesShowTheirState();
    void dialogFlagsAndOwners();

private:
    void listPhotos(int count, int selected);
    // The window the name stands for, shown and active; the editor is opened
    // on the list's selected photo.
    QWidget *showWindow(const QString &name);
    // objectNames of what Tab gives the focus to, from the window's first
    // control round to it again.
    QStringList tabChain(QWidget *window);

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppWindows> m_windows;
};

void TestKeyboard::init()
{
    QVERIFY(m_dir.isValid());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Windows stay open for the keys; each test closes what it opened.
    m_dialogs->leaveDialogsOpen = true;
    m_windows = std::make_unique<AppWindows>();
    m_windows->Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(m_windows->Form1));
}

void TestKeyboard::cleanup()
{
    m_windows.reset();
    m_dialogs.reset();
}

void TestKeyboard::listPhotos(int count, int selected)
{
    testkit::JpegRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    for (int i = 0; i < count; ++i) {
        m_windows->Form1->AddFileToList(
            testkit::writeJpeg(m_dir.path(), QStringLiteral("p%1.jpg").arg(i), recipe));
    }
    m_windows->Form1->ListView1->selectRow(selected);
}

QWidget *TestKeyboard::showWindow(const QString &name)
{
    QWidget *window = nullptr;
    if (name == u"Form1") {
        window = m_windows->Form1;
    } else if (name == u"showjpgDlg") {
        m_windows->Form1->Image2Click();
        window = m_windows->showjpgDlg;
        // The crop toggle takes the focus only once the photo is shown.
        if (!testkit::waitUntil([this] { return !m_windows->showjpgDlg->isLoadingPhoto(); }))
            return nullptr;
    } else if (name == u"selectDlg") {
        m_windows->selectDlg->Prepare(400, 300);
        ui::userDialogs().runDialog(m_windows->selectDlg, m_windows->showjpgDlg);
        window = m_windows->selectDlg;
    } else {
        m_windows->SetupDlg->Prepare(100, 640, 480);
        ui::userDialogs().runDialog(m_windows->SetupDlg, m_windows->showjpgDlg);
        window = m_windows->SetupDlg;
    }
    window->show();
    // A window shown beside its owner is not made active by every platform
    // (offscreen keeps the owner's activation); the keys go where the
    // active window is.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000))
        return nullptr;
    return window;
}

QStringList TestKeyboard::tabChain(QWidget *window)
{
    QStringList chain;
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != window)
        return {QStringLiteral("<the focus is in %1>")
                    .arg(start ? start->window()->objectName() : QStringLiteral("no window"))};
    QWidget *at = start;
    do {
        chain.append(at->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    } while (at && at != start && chain.size() < 60);
    return chain;
}

void TestKeyboard::tabOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("chain");
    // The list band, the size rules (only the chosen option and its field:
    // the others are off), the output settings, then the action buttons.
    QTest::newRow("main window") << "Form1"
                                 << QStringList{"ListView1",    "SpeedButton1", "SpeedButton2",
                                                "SpeedButton4", "SpeedButton5", "SpeedButton8",
                                                "CheckBox2",    "RadioButton1", "SpinEdit1",
                                                "TrackBar1",    "Edit5",        "Edit1",
                                                "SpeedButton6", "ComboBox2",    "SpeedButton7",
                                                "SpeedButton3"};
    // On the middle photo of three every step is open.
    QTest::newRow("editor") << "showjpgDlg"
                            << QStringList{"ListView1",    "SpeedButton5", "SpeedButton6",
                                           "SpeedButton7", "SpeedButton8", "ComboBox1",
                                           "SpeedButton1", "SpeedButton2"};
    QTest::newRow("custom selection") << "selectDlg"
                                      << QStringList{"FlatSpinEditInteger1", "FlatSpinEditInteger2",
                                                     "CheckBox1", "SpeedButton1", "SpeedButton3"};
    QTest::newRow("custom size save") << "SetupDlg"
                                      << QStringList{"Edit1",     "SpeedButton1", "FlatComboBox1",
                                                     "FlatSpinEditInteger1", "TrackBar1",
                                                     "FlatEdit1", "SpeedButton2", "SpeedButton3"};
}

void TestKeyboard::tabOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, chain);
    listPhotos(3, 1);
    QWidget *shown = showWindow(window);
    QVERIFY(shown);
    // From the first control of the window.
    QWidget *first = shown->nextInFocusChain();
    while (first != shown && !((first->focusPolicy() & Qt::TabFocus) && first->isEnabled() &&
                               first->isVisibleTo(shown) && !first->focusProxy()))
        first = first->nextInFocusChain();
    first->setFocus(Qt::TabFocusReason);
    const QStringList actual = tabChain(shown);
    QVERIFY2(actual == chain, qPrintable(actual.join(u", ")));
    // The focus is shown: a button with it draws a focus mark.
    auto *button = shown->findChild<QToolButton *>(chain.contains(u"SpeedButton2")
                                                       ? QStringLiteral("SpeedButton2")
                                                       : QStringLiteral("SpeedButton1"));
    const QImage without = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    QVERIFY(button->grab().toImage() != without);
}

void TestKeyboard::dialogKeys_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("focus");   // where the key is pressed
    QTest::addColumn<QString>("typed");   // typed into the first size field first
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message"); // shown over the dialog, or empty

    QTest::newRow("selection: Return in a field confirms")
        << "selectDlg" << "FlatSpinEditInteger2" << "120" << int(Qt::Key_Return) << false << true
        << "";
    QTest::newRow("selection: keypad Enter confirms")
        << "selectDlg" << "FlatSpinEditInteger1" << "" << int(Qt::Key_Enter) << false << true << "";
    QTest::newRow("selection: Return checks the number as typed")
        << "selectDlg" << "FlatSpinEditInteger1" << "99999" << int(Qt::Key_Return) << true
        << false << "你选择的宽度超出了范围!";
    QTest::newRow("selection: Return on 放弃 cancels")
        << "selectDlg" << "SpeedButton3" << "" << int(Qt::Key_Return) << false << false << "";
    QTest::newRow("selection: Esc cancels")
        << "selectDlg" << "FlatSpinEditInteger1" << "120" << int(Qt::Key_Escape) << false << false
        << "";
    QTest::newRow("save: Return without a file name")
        << "SetupDlg" << "FlatSpinEditInteger1" << "" << int(Qt::Key_Return) << true << false
        << "请选择文件名!";
    QTest::newRow("save: Return with a file name confirms")
        << "SetupDlg" << "TrackBar1" << "out.jpg" << int(Qt::Key_Return) << false << true << "";
    QTest::newRow("save: Esc cancels")
        << "SetupDlg" << "Edit1" << "out.jpg" << int(Qt::Key_Escape) << false << false << "";
}

void TestKeyboard::dialogKeys()
{
    QFETCH(QString, dialog);
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, stillOpen);
    QFETCH(bool, accepted);
    QFETCH(QString, message);

    QWidget *shown = showWindow(dialog);
    QVERIFY(shown);
    auto *select = qobject_cast<editor::TselectDlg *>(shown);
    auto *setup = qobject_cast<editor::TSetupDlg *>(shown);
    if (!typed.isEmpty() && select)
        testkit::typeOver(select->FlatSpinEditInteger1, typed);
    if (!typed.isEmpty() && setup) {
        // "文件" from the keyboard: Tab to it, Space.
        m_dialogs->saveAnswers.enqueue(m_dir.filePath(typed));
        setup->SpeedButton1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(setup->SpeedButton1, Qt::Key_Space);
        QCOMPARE(setup->fileName(), m_dir.filePath(typed));
    }
    auto *target = shown->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QCOMPARE(shown->isVisible(), stillOpen);
    if (!stillOpen)
        QCOMPARE(static_cast<QDialog *>(shown)->result(),
                 accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(select ? select->FAccepted : setup->FConfirmed, accepted);
    if (message.isEmpty()) {
        QVERIFY(m_dialogs->messages.isEmpty());
    } else {
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().text, message);
        QCOMPARE(m_dialogs->messages.first().owner, shown);
    }
    if (select && accepted && typed == u"120")
        QCOMPARE(select->selectionHeight(), 150); // half of 300, as offered
}

void TestKeyboard::returnOpensTheEditor()
{
    listPhotos(2, 1);
    TForm1 *form = m_windows->Form1;
    form->ListView1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ListView1, Qt::Key_Return);
    QVERIFY(m_windows->showjpgDlg->isVisible());
    QCOMPARE(m_dialogs->dialogsRun, QStringList{QStringLiteral("showjpgDlg")});
    QCOMPARE(form->ListView1->selectedRow(), 1);
}

void TestKeyboard::deleteRemovesTheRow_data()
{
    QTest::addColumn<bool>("converting");
    QTest::addColumn<int>("countAfter");
    QTest::newRow("idle: as 移出列表") << false << 2;
    // "移出列表" is off while a conversion runs, and so is the key.
    QTest::newRow("while converting: nothing") << true << 3;
}

void TestKeyboard::deleteRemovesTheRow()
{
    QFETCH(bool, converting);
    QFETCH(int, countAfter);
    listPhotos(3, 1);
    TForm1 *form = m_windows->Form1;
    const QString second = form->ListView1->caption(1);
    const QString third = form->ListView1->caption(2);
    if (converting)
        form->SpeedButton4->setEnabled(false); // as EnterConversionState leaves it
    form->ListView1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ListView1, Qt::Key_Delete);
    QCOMPARE(form->ListView1->count(), countAfter);
    QCOMPARE(form->ListView1->caption(1), converting ? second : third);
    QCOMPARE(form->ListView1->selectedRow(), 1);
    QCOMPARE(form->FlatEdit1->text(), QString::number(countAfter));
}

void TestKeyboard::editorSteps_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rowAfter");
    QTest::newRow("PgDn: next") << "SpeedButton2" << int(Qt::Key_PageDown) << 3;
    QTest::newRow("PgUp: previous") << "SpeedButton2" << int(Qt::Key_PageUp) << 1;
    QTest::newRow("Home: first") << "ComboBox1" << int(Qt::Key_Home) << 0;
    QTest::newRow("End: last") << "ComboBox1" << int(Qt::Key_End) << 4;
    QTest::newRow("PgDn in the information list") << "ListView1" << int(Qt::Key_PageDown) << 3;
    QTest::newRow("End in the information list") << "ListView1" << int(Qt::Key_End) << 4;
    // The arrows move within the information list, not through the photos.
    QTest::newRow("Down in the information list") << "ListView1" << int(Qt::Key_Down) << 2;
    QTest::newRow("Up in the information list") << "ListView1" << int(Qt::Key_Up) << 2;
}

void TestKeyboard::editorSteps()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, rowAfter);
    listPhotos(5, 2);
    QWidget *editor = showWindow(QStringLiteral("showjpgDlg"));
    QVERIFY(editor);
    auto *target = editor->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(m_windows->Form1->ListView1->selectedRow(), rowAfter);
    QVERIFY(editor->isVisible());
}

void TestKeyboard::editorStepsFollowTheListsLength_data()
{
    QTest::addColumn<bool>("whileOpen");
    QTest::addColumn<bool>("cropMode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rowAfter");
    // The last of three photos is selected, then two more are listed: the
    // selection stays where it was, the steps onwards become possible.
    QTest::newRow("listed before opening: PgDn") << false << false << int(Qt::Key_PageDown) << 3;
    QTest::newRow("listed before opening: End") << false << false << int(Qt::Key_End) << 4;
    // As a folder search goes on listing photos behind the open editor.
    QTest::newRow("listed while open: PgDn") << true << false << int(Qt::Key_PageDown) << 3;
    // Crop mode holds the photo it froze: no step, whatever is listed.
    QTest::newRow("listed in crop mode: PgDn") << true << true << int(Qt::Key_PageDown) << 2;
}

void TestKeyboard::editorStepsFollowTheListsLength()
{
    QFETCH(bool, whileOpen);
    QFETCH(bool, cropMode);
    QFETCH(int, key);
    QFETCH(int, rowAfter);
    listPhotos(3, 2);
    TForm1 *form = m_windows->Form1;
    const auto listTwoMore = [&] {
        testkit::JpegRecipe recipe;
        recipe.width = 64;
        recipe.height = 48;
        for (int i = 3; i < 5; ++i)
            form->AddFileToList(
                testkit::writeJpeg(m_dir.path(), QStringLiteral("p%1.jpg").arg(i), recipe));
        QCOMPARE(form->ListView1->selectedRow(), 2);
    };
    if (!whileOpen)
        listTwoMore();
    QWidget *editor = showWindow(QStringLiteral("showjpgDlg"));
    QVERIFY(editor);
    if (cropMode) {
        testkit::control<QToolButton>(editor, "SpeedButton1")->click();
        QVERIFY(m_windows->showjpgDlg->viewState().FCropMode);
    }
    if (whileOpen)
        listTwoMore();
    // The information list has the focus, as when the editor opens.
    auto *list = editor->findChild<QWidget *>(QStringLiteral("ListView1"));
    QVERIFY(list);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(form->ListView1->selectedRow(), rowAfter);
}

void TestKeyboard::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "Form1";
    QTest::newRow("editor") << "showjpgDlg";
    QTest::newRow("custom selection") << "selectDlg";
    QTest::newRow("custom size save") << "SetupDlg";
}

void TestKeyboard::everyControlIsNamed()
{
    QFETCH(QString, window);
    listPhotos(1, 0);
    QWidget *shown = showWindow(window);
    QVERIFY(shown);
    QStringList unnamed;
    for (QWidget *control : shown->findChildren<QWidget *>()) {
        const bool button = qobject_cast<QAbstractButton *>(control);
        const bool takesFocus = control->focusPolicy() & Qt::TabFocus;
        // The text field inside a spin field speaks for it. Controls of the
        // window itself, as it stands; its dialogs are checked as windows.
        const bool inner = qobject_cast<QAbstractSpinBox *>(control->parentWidget());
        if (inner || control->window() != shown || !control->isVisibleTo(shown) ||
            (!button && !takesFocus))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(QString::fromLatin1(control->metaObject()->className()) + u' ' +
                           control->objectName());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
}

void TestKeyboard::stepPicturesShowTheirState()
{
    for (const ui::ButtonPicture picture : {ui::ButtonPicture::First, ui::ButtonPicture::Previous,
                                            ui::ButtonPicture::Next, ui::ButtonPicture::Last}) {
        const QIcon icon = ui::buttonPicture(picture);
        const QImage on = icon.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage off = icon.pixmap(16, 16, QIcon::Disabled).toImage();
        // Enabled: a saturated blue; disabled: grey, nothing of the blue.
        int blue = 0;
        int blueWhenOff = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QColor a = on.pixelColor(x, y);
                const QColor b = off.pixelColor(x, y);
                blue += a.alpha() > 128 && a.blue() > a.red() + 80;
                blueWhenOff += b.alpha() > 128 && b.blue() > b.red() + 20;
            }
        }
        QVERIFY(blue > 20);
        QCOMPARE(blueWhenOff, 0);
    }
    // And the editor's step buttons carry them, whatever the theme offers.
    editor::TshowjpgDlg *editor = m_windows->showjpgDlg;
    const std::pair<const char *, ui::ButtonPicture> buttons[] = {
        {"SpeedButton5", ui::ButtonPicture::First},
        {"SpeedButton6", ui::ButtonPicture::Previous},
        {"SpeedButton7", ui::ButtonPicture::Next},
        {"SpeedButton8", ui::ButtonPicture::Last}};
    for (const auto &[name, picture] : buttons) {
        QToolButton *button = testkit::control<QToolButton>(editor, name);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            QCOMPARE(button->icon().pixmap(16, 16, mode).toImage(),
                     ui::buttonPicture(picture).pixmap(16, 16, mode).toImage());
        }
    }
}

void TestKeyboard::dialogFlagsAndOwners()
{
    // Fixed-size windows without minimise or maximise buttons, whatever the
    // platform would add, and each dialog transient for the editor.
    for (QWidget *window : {static_cast<QWidget *>(m_windows->showjpgDlg),
                            static_cast<QWidget *>(m_windows->selectDlg),
                            static_cast<QWidget *>(m_windows->SetupDlg)}) {
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY2(flags & Qt::CustomizeWindowHint, qPrintable(window->objectName()));
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }
    listPhotos(1, 0);
    QWidget *editor = showWindow(QStringLiteral("showjpgDlg"));
    QVERIFY(editor);
    for (const QString &name : {QStringLiteral("selectDlg"), QStringLiteral("SetupDlg")}) {
        QWidget *dialog = showWindow(name);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowHandle()->transientParent(), editor->windowHandle());
        dialog->close();
    }
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
