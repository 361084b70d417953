// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/size_rules.h"
#include "size_rule_cases.h"

#include <QTest>

#include <climits>

using namespace convert;

// Checks the size rules in two halves: ReadSpinText and ReadSizeRule turn typed text into a
// SizeRule, and ComputeNewSize applies such a rule to a photo's width and height. Each test takes
// its rows from the _data function of the same name, except the one for invalid modes, which loops
// over its inputs itself.
class TestSizeRules : public QObject {
    Q_OBJECT
private slots:
    void newSize_data();
    void newSize();
    void modeOutsideTheRulesGivesNoSize();
    void enlargingOrNot_data();
    void enlargingOrNot();
    void spinText_data();
    void spinText();
    void ruleFromTheFields_data();
    void ruleFromTheFields();
};

void TestSizeRules::newSize_data()
{
    QTest::addColumn<SizeRule>("rule");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("expected");

    for (const testkit::SizeRuleCase &c : testkit::sizeRuleCases())
        QTest::newRow(c.name) << c.rule << c.photo << c.expected;
}

void TestSizeRules::newSize()
{
    QFETCH(SizeRule, rule);
    QFETCH(QSize, photo);
    QFETCH(QSize, expected);
    const std::optional<NewSize> size = ComputeNewSize(rule, photo.width(), photo.height());
    QVERIFY(size);
    QCOMPARE(size->size, expected);
    QVERIFY(!size->keptOwnSize);
}

void TestSizeRules::modeOutsideTheRulesGivesNoSize()
{
    for (const bool neverEnlarge : {false, true}) {
        // 800 and 800 on a 4000 by 3000 photo would suit a real rule, so an empty result can come
        // from the mode alone. Such a mode has to give no size rather than fall through to one of
        // the rules.
        for (const int mode : {0, 6, -1, INT_MAX})
            QVERIFY(!ComputeNewSize({SizeMode(mode), 800, 800, neverEnlarge}, 4000, 3000));
    }
}

void TestSizeRules::enlargingOrNot_data()
{
    QTest::addColumn<SizeRule>("rule");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("keptOwnSize");

    // Each rule on photos it shrinks and photos it would enlarge, landscape,
    // portrait and square; every one once as the window runs it (enlarging)
    // and once never enlarging.
    struct Case {
        const char *name;
        SizeRule rule;
        QSize photo;
        // Size expected with NeverEnlarge off; keptOwnSize must then be false whatever the photo.
        QSize enlarged;
        QSize neverEnlarged;
        bool kept;
    };
    // The fourth member, NeverEnlarge, is left out here and keeps its default; the loop below sets
    // it on a copy.
    const SizeRule longer{SizeMode::LongerSide, 800, 800};
    // For OneSide the second member names the side and the third holds its length; the other side
    // follows the photo's proportions. 3000 by 4000 at width 640 gives 4000 * 640 / 3000 = 853.3,
    // so 853.
    const SizeRule width{SizeMode::OneSide, kSideWidth, 640};
    const SizeRule height{SizeMode::OneSide, kSideHeight, 480};
    const SizeRule half{SizeMode::Percent, 50, 50};
    const SizeRule larger{SizeMode::Percent, 150, 150};
    // ExactSize ignores the photo's proportions: 1000 by 1000 becomes 800 by 600.
    const SizeRule exact{SizeMode::ExactSize, 800, 600};
    // FitBox keeps the proportions and lets the tighter side decide. 1622 by 2880 is scaled by 600
    // / 2880, giving a width of 337.9, which is rounded to 338 rather than cut to 337.
    const SizeRule box{SizeMode::FitBox, 800, 600};
    // The last value is false where the rule gives exactly the photo's own size, as for 800 by 600
    // at longer side 800 or for 100%: no enlargement was held back.
    const QList<Case> cases{
        {"longer side, landscape shrinks", longer, {4000, 3000}, {800, 600}, {800, 600}, false},
        {"longer side, portrait shrinks", longer, {3000, 4000}, {600, 800}, {600, 800}, false},
        {"longer side, square shrinks", longer, {1000, 1000}, {800, 800}, {800, 800}, false},
        {"longer side, landscape grows", longer, {640, 480}, {800, 600}, {640, 480}, true},
        {"longer side, portrait grows", longer, {480, 640}, {600, 800}, {480, 640}, true},
        {"longer side, square grows", longer, {500, 500}, {800, 800}, {500, 500}, true},
        {"longer side, the rule's own size", longer, {800, 600}, {800, 600}, {800, 600}, false},
        {"width, landscape shrinks", width, {4000, 3000}, {640, 480}, {640, 480}, false},
        {"width, portrait shrinks", width, {3000, 4000}, {640, 853}, {640, 853}, false},
        {"width, square shrinks", width, {1000, 1000}, {640, 640}, {640, 640}, false},
        {"width, landscape grows", width, {320, 240}, {640, 480}, {320, 240}, true},
        {"width, portrait grows", width, {240, 320}, {640, 853}, {240, 320}, true},
        {"width, square grows", width, {100, 100}, {640, 640}, {100, 100}, true},
        {"height, portrait shrinks", height, {3000, 4000}, {360, 480}, {360, 480}, false},
        {"height, landscape grows", height, {400, 300}, {640, 480}, {400, 300}, true},
        {"50%, landscape", half, {640, 480}, {320, 240}, {320, 240}, false},
        {"50%, portrait", half, {480, 640}, {240, 320}, {240, 320}, false},
        {"50%, square", half, {500, 500}, {250, 250}, {250, 250}, false},
        {"150%, landscape", larger, {640, 480}, {960, 720}, {640, 480}, true},
        {"150%, portrait", larger, {480, 640}, {720, 960}, {480, 640}, true},
        {"150%, square", larger, {500, 500}, {750, 750}, {500, 500}, true},
        {"100%", {SizeMode::Percent, 100, 100}, {640, 480}, {640, 480}, {640, 480}, false},
        {"exact size, landscape shrinks", exact, {1000, 700}, {800, 600}, {800, 600}, false},
        {"exact size, square shrinks", exact, {1000, 1000}, {800, 600}, {800, 600}, false},
        // One side growing is enough to keep the photo as it is.
        {"exact size, portrait grows wider", exact, {700, 1000}, {800, 600}, {700, 1000}, true},
        {"exact size, landscape grows taller", exact, {1000, 400}, {800, 600}, {1000, 400}, true},
        {"exact size, square grows", exact, {500, 500}, {800, 600}, {500, 500}, true},
        {"box, landscape shrinks", box, {2560, 1600}, {800, 500}, {800, 500}, false},
        {"box, portrait shrinks", box, {1622, 2880}, {338, 600}, {338, 600}, false},
        {"box, square shrinks", box, {1000, 1000}, {600, 600}, {600, 600}, false},
        {"box, landscape grows", box, {400, 200}, {800, 400}, {400, 200}, true},
        {"box, portrait grows", box, {300, 400}, {450, 600}, {300, 400}, true},
        {"box, square grows", box, {100, 100}, {600, 600}, {100, 100}, true},
    };
    for (const Case &c : cases) {
        SizeRule never = c.rule;
        never.NeverEnlarge = true;
        QTest::addRow("%s, enlarging", c.name) << c.rule << c.photo << c.enlarged << false;
        QTest::addRow("%s, never enlarging", c.name)
            << never << c.photo << c.neverEnlarged << c.kept;
    }
}

void TestSizeRules::enlargingOrNot()
{
    QFETCH(SizeRule, rule);
    QFETCH(QSize, photo);
    QFETCH(QSize, expected);
    QFETCH(bool, keptOwnSize);
    const std::optional<NewSize> size = ComputeNewSize(rule, photo.width(), photo.height());
    QVERIFY(size);
    QCOMPARE(size->size, expected);
    QCOMPARE(size->keptOwnSize, keptOwnSize);
}

void TestSizeRules::spinText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // SpinEdit1's limits: 1 to 99999.
    QTest::newRow("plain") << "800" << 800;
    QTest::newRow("blanks") << "  640 " << 640;
    QTest::newRow("minimum") << "1" << 1;
    QTest::newRow("maximum") << "99999" << 99999;
    // With no number to read, the result is the lower limit, not 0 or an error; a sign alone and
    // plain letters go the same way.
    QTest::newRow("empty reads as the minimum") << "" << 1;
    QTest::newRow("blank reads as the minimum") << "   " << 1;
    QTest::newRow("no digits") << "abc" << 1;
    QTest::newRow("sign alone") << "-" << 1;
    QTest::newRow("zero clamps up") << "0" << 1;
    QTest::newRow("negative clamps up") << "-5" << 1;
    QTest::newRow("beyond the maximum") << "123456" << 99999;
    // Twenty nines overflow even 64 bits, so the reader has to settle on the upper limit rather
    // than wrap round or treat the text as unreadable, which would give 1.
    QTest::newRow("beyond the int range") << "99999999999999999999" << 99999;
    QTest::newRow("plus sign") << "+300" << 300;
    QTest::newRow("trailing text is ignored") << "300px" << 300;
    // These digits lie outside ASCII, so a check for '0' to '9' alone would find no number and
    // give 1.
    QTest::newRow("full-width digits") << QString::fromUtf8("８００") << 800;
}

void TestSizeRules::spinText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ReadSpinText(text, kSpinEdit1), expected);
}

void TestSizeRules::ruleFromTheFields_data()
{
    QTest::addColumn<SizeRuleFields>("fields");
    QTest::addColumn<SizeRule>("expected");

    // Base for the rows below, which change copies of it. The checked flags are not set here, so
    // the first row also pins their default: rule 1.
    SizeRuleFields start;
    start.spinEdit1 = "800";
    start.spinEdit2 = "800";
    start.spinEdit3 = "50";
    start.spinEdit4 = "800";
    start.spinEdit5 = "600";
    QTest::newRow("start-up: rule 1 at 800") << start << SizeRule{SizeMode::LongerSide, 800, 800};

    SizeRuleFields two = start;
    two.checked = {false, true, false, false};
    // The combo box index becomes the rule's second member, and the length comes from spinEdit2,
    // so the 800 in spinEdit1 must not show up.
    two.comboBox1 = 1;
    two.spinEdit2 = "1024";
    QTest::newRow("rule 2, height") << two << SizeRule{SizeMode::OneSide, 1, 1024};

    SizeRuleFields three = start;
    three.checked = {false, false, true, false};
    three.spinEdit3 = "1500";
    QTest::newRow("rule 3 clamped to 999") << three << SizeRule{SizeMode::Percent, 999, 999};

    SizeRuleFields four = start;
    four.checked = {false, false, false, true};
    // An empty field falls back to the minimum of 1, as in the spinText rows; the height still
    // comes from spinEdit5.
    four.spinEdit4 = "";
    QTest::newRow("rule 4, empty width") << four << SizeRule{SizeMode::ExactSize, 1, 600};

    SizeRuleFields later = start;
    // The flags are independent, so two can be set at once: rules 1 and 3 are both on here, and 3
    // is taken.
    later.checked = {true, false, true, false};
    QTest::newRow("a later checked button wins") << later << SizeRule{SizeMode::Percent, 50, 50};

    SizeRuleFields ignored = start;
    ignored.spinEdit3 = "oops";
    QTest::newRow("other rules' fields are not read")
        << ignored << SizeRule{SizeMode::LongerSide, 800, 800};

    // The fields still hold numbers, yet with no flag set both values come out as 0 and the mode
    // is NoRule; there is no falling back to rule 1.
    SizeRuleFields none = start;
    none.checked = {false, false, false, false};
    QTest::newRow("none checked") << none << SizeRule{SizeMode::NoRule, 0, 0};
}

void TestSizeRules::ruleFromTheFields()
{
    QFETCH(SizeRuleFields, fields);
    QFETCH(SizeRule, expected);
    QCOMPARE(ReadSizeRule(fields), expected);
}

QTEST_APPLESS_MAIN(TestSizeRules)
#include "test_size_rules.moc"
