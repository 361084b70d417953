// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's size rule and output controls, driven as a user would.
#include "app/main_window.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace app;

using testkit::ScriptedDialogs;

namespace {

// Enabled flags of SpinEdit1, ComboBox1, SpinEdit2, SpinEdit3, SpinEdit4,
// SpinEdit5, in that order, as "1" and "0".
QString ruleFieldStates(const TForm1 &f)
{
    QString states;
    // The element type is spelled out because the list mixes spin boxes with a combo box, so no
    // common pointer type could be deduced. isEnabled() is also false for a widget inside a
    // disabled parent.
    for (const QWidget *w : std::initializer_list<const QWidget *>{
             f.SpinEdit1, f.ComboBox1, f.SpinEdit2, f.SpinEdit3, f.SpinEdit4, f.SpinEdit5})
        states += w->isEnabled() ? u'1' : u'0';
    return states;
}

// Types `text` key by key, letters beyond ASCII too (as an input method
// commits them).
void typeText(QWidget *widget, const QString &text)
{
    // The key code says nothing; the character travels as the event's text, which is what a line
    // edit inserts.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void pickScheme(QComboBox *combo, int index)
{
    // With the keyboard, as a user without the mouse would.
    combo->setFocus();
    // At most a few key presses, since the index is read again after each one. The index must
    // exist in the list: past the last entry, Down changes nothing and the loop would not end.
    // Going from 2 to 1 skips this loop and sends one Up below.
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and again around each data row, so a
// test starts with a new form and empty dialog records. A slot ending in _data fills the table for
// the slot of the same name.
class TestConversionSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ruleEnabling_data();
    void ruleEnabling();
    void firstRuleRestoresTheStartState();
    void spinFieldLimits_data();
    void spinFieldLimits();

    void folderPickerConfirmAndCancel();
    void customFieldFollowsTheScheme();
    void customFieldDropsForbiddenCharacters();

private:
    // Declared before the form, so that it is also destroyed after it if cleanup() has not run.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestConversionSettings::init()
{
    // The scripted dialogs exist before the form does, so their answers are in place before any
    // click can ask for one.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    m_form->activateWindow();
    // Focus and keyboard input depend on an active window. If activation fails here, Qt Test skips
    // the test function instead of letting its key presses go astray.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestConversionSettings::cleanup()
{
    // The reverse of init(): the form goes while the dialogs it may use still exist.
    m_form.reset();
    m_dialogs.reset();
}

void TestConversionSettings::ruleEnabling_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("states");
    // SpinEdit1, ComboBox1, SpinEdit2, SpinEdit3, SpinEdit4, SpinEdit5
    QTest::newRow("RadioButton1") << "RadioButton1"
                                  << "100000";
    // One character per field in the order of ruleFieldStates(): "011000" means that only
    // ComboBox1 and SpinEdit2 can be used.
    QTest::newRow("RadioButton2") << "RadioButton2"
                                  << "011000";
    QTest::newRow("RadioButton3") << "RadioButton3"
                                  << "000100";
    QTest::newRow("RadioButton4") << "RadioButton4"
                                  << "000011";
}

void TestConversionSettings::ruleEnabling()
{
    QFETCH(QString, radio);
    QFETCH(QString, states);
    // Start from another rule, so that every row changes something.
    m_form->RadioButton3->click();
    // The lookup goes by object name, so the row's text must match it exactly; otherwise the
    // result is null and the next check ends the test.
    auto *button = m_form->findChild<QRadioButton *>(radio);
    QVERIFY(button);
    // Clicked near the left edge, where the round indicator is. A radio button wider than its text
    // need not react to a click at its centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QVERIFY(button->isChecked());
    QCOMPARE(ruleFieldStates(*m_form), states);
    // The labels are never disabled.
    for (const char *name : {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label12",
                             "Label14", "Label24"}) {
        auto *label = m_form->findChild<QLabel *>(QLatin1StringView(name));
        // The null test comes first, so a missing label fails with its name instead of crashing.
        QVERIFY2(label && label->isEnabled(), name);
    }
}

void TestConversionSettings::firstRuleRestoresTheStartState()
{
    const QString atStart = ruleFieldStates(*m_form);
    QCOMPARE(atStart, "100000");
    m_form->RadioButton4->click();
    QCOMPARE(ruleFieldStates(*m_form), "000011");
    // The arrow keys move the choice too, and the fields follow.
    m_form->RadioButton4->setFocus();
    // Arrow keys move the choice only from the focused button, hence setFocus() before this. One
    // Up leads from RadioButton4 to RadioButton3.
    QTest::keyClick(m_form->RadioButton4, Qt::Key_Up);
    QVERIFY(m_form->RadioButton3->isChecked());
    QCOMPARE(ruleFieldStates(*m_form), "000100");
    m_form->RadioButton1->click();
    QCOMPARE(ruleFieldStates(*m_form), atStart);
}

void TestConversionSettings::spinFieldLimits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // "shown" is the text while the field still has the focus; this column is the value once the
    // focus has moved on.
    QTest::addColumn<int>("valueAfterLeaving");
    QTest::newRow("five digits at most") << "SpinEdit1"
                                         << "1234567"
                                         << "12345" << 12345;
    QTest::newRow("three digits at most") << "SpinEdit3"
                                          << "5678"
                                          << "567" << 567;
    // A 0 may stand while typing, because more digits could follow; leaving the field turns it
    // into 1.
    QTest::newRow("below the minimum") << "SpinEdit4"
                                       << "0"
                                       << "0" << 1;
    // No key is sent for this row, so the field stays as the deletion left it, and leaving it
    // brings back 1.
    QTest::newRow("emptied") << "SpinEdit5"
                             << ""
                             << "" << 1;
    QTest::newRow("no sign") << "SpinEdit2"
                             << "-5"
                             << "5" << 5;
}

void TestConversionSettings::spinFieldLimits()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, valueAfterLeaving);
    auto *spin = m_form->findChild<QSpinBox *>(field);
    QVERIFY(spin);
    // Every rule's fields, whichever is chosen.
    spin->setEnabled(true);
    spin->setFocus();
    // The field is emptied first, or the typed digits would join the value it started with.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    QCOMPARE(spin->cleanText(), shown);
    // A disabled widget takes no focus, so Edit2 is enabled just to draw the focus away from the
    // spin box, which makes it settle its value.
    m_form->Edit2->setEnabled(true);
    m_form->Edit2->setFocus();
    QCOMPARE(spin->value(), valueAfterLeaving);
    QCOMPARE(spin->cleanText(), QString::number(valueAfterLeaving));
}

void TestConversionSettings::folderPickerConfirmAndCancel()
{
    TForm1 &f = *m_form;
    const QString chosen = QDir::tempPath() + QStringLiteral("/输出/");
    // Only one answer is queued. The first click uses it up, and the second click finds none,
    // which counts as cancelling.
    m_dialogs->folderAnswers.enqueue(chosen);
    QTest::mouseClick(f.SpeedButton6, Qt::LeftButton);
    QCOMPARE(m_dialogs->folderTitles, QStringList{QStringLiteral("请选择")});
    QCOMPARE(m_dialogs->folderStarts, QStringList{QString()});
    // The answer ended in a separator; the field shows it without one, in the platform's notation.
    const QString shown = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/输出"));
    QCOMPARE(f.Edit1->text(), shown);

    // Cancelled: the folder stays, and the picker again starts nowhere.
    QTest::mouseClick(f.SpeedButton6, Qt::LeftButton);
    QCOMPARE(f.Edit1->text(), shown);
    // The record grows with each click, and the second start is empty as well although Edit1
    // already holds a folder.
    QCOMPARE(m_dialogs->folderStarts, QStringList({QString(), QString()}));

    // A root keeps its separator.
    const QString root = QDir::rootPath();
    // Cutting the last separator here as above would turn "/" into an empty text.
    m_dialogs->folderAnswers.enqueue(root);
    QTest::mouseClick(f.SpeedButton6, Qt::LeftButton);
    QCOMPARE(f.Edit1->text(), QDir::toNativeSeparators(root));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestConversionSettings::customFieldFollowsTheScheme()
{
    TForm1 &f = *m_form;
    pickScheme(f.ComboBox2, 2);
    QVERIFY(f.Edit2->isEnabled());
    QVERIFY(f.Label17->isEnabled());
    typeText(f.Edit2, QStringLiteral("旅行"));

    pickScheme(f.ComboBox2, 1);
    QVERIFY(!f.Edit2->isEnabled());
    QVERIFY(!f.Label17->isEnabled());
    // Switching the scheme disables the field but keeps its text, so returning to index 2 brings
    // the same words back.
    QCOMPARE(f.Edit2->text(), QStringLiteral("旅行"));

    pickScheme(f.ComboBox2, 0);
    QVERIFY(!f.Edit2->isEnabled());
    QVERIFY(!f.Label17->isEnabled());
    pickScheme(f.ComboBox2, 2);
    QVERIFY(f.Edit2->isEnabled());
    QCOMPARE(f.Edit2->text(), QStringLiteral("旅行"));
}

void TestConversionSettings::customFieldDropsForbiddenCharacters()
{
    QLineEdit *edit = m_form->Edit2;
    pickScheme(m_form->ComboBox2, 2);
    edit->setFocus();
    // Nine forbidden characters, one between each pair of neighbouring letters, so a wrongly kept
    // or lost character shows at its place.
    QTest::keyClicks(edit, QStringLiteral("a\\b/c:d*e<f>g?h\"i|j"));
    QCOMPARE(edit->text(), QStringLiteral("abcdefghij"));

    // Pasted with the keyboard, between two letters.
    edit->setCursorPosition(1);
    // Dots are allowed: the paste shrinks to "....xy" and lands after the "a", where the cursor
    // was put.
    QApplication::clipboard()->setText(QStringLiteral("..\\..//x:y"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("a....xybcdefghij"));

    // At most 250 characters, however they arrive.
    edit->clear();
    QApplication::clipboard()->setText(QString(300, u'名'));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString(250, u'名'));
    // The field is full now, so one more key must change nothing.
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(edit->text().size(), 250);
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestConversionSettings)
#include "test_conversion_settings.moc"
