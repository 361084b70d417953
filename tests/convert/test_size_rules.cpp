// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/size_rules.h"
#include "size_rule_cases.h"

#include <QTest>

#include <climits>

using namespace convert;

class TestSizeRules : public QObject {
    Q_OBJECT
private slots:
    void newSize_data();
    void newSize();
    void modeOutsideTheRulesGivesNoSize();
    void neverEnlarged_data();
    void neverEnlarged();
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
    const auto size = ComputeNewSize(rule, photo.width(), photo.height());
    QVERIFY(size);
    QCOMPARE(*size, expected);
}

void TestSizeRules::modeOutsideTheRulesGivesNoSize()
{
    for (const int mode : {0, 6, -1, INT_MAX})
        QVERIFY(!ComputeNewSize({mode, 800, 800}, 4000, 3000));
}

void TestSizeRules::neverEnlarged_data()
{
    QTest::addColumn<SizeRule>("rule");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("larger photo shrinks")
        << SizeRule{1, 800, 800} << QSize(4000, 3000) << QSize(800, 600);
    QTest::newRow("smaller photo keeps its size")
        << SizeRule{1, 800, 800} << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("exactly the rule's size")
        << SizeRule{1, 800, 800} << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("percent above 100")
        << SizeRule{3, 150, 150} << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("percent below 100") << SizeRule{3, 50, 50} << QSize(640, 480) << QSize(320, 240);
    QTest::newRow("fit box larger than the photo")
        << SizeRule{5, 800, 600} << QSize(400, 200) << QSize(400, 200);
    QTest::newRow("fit box, portrait")
        << SizeRule{5, 800, 600} << QSize(1622, 2880) << QSize(338, 600);
    // Exact sizes: one side growing is enough to keep the photo as it is.
    QTest::newRow("exact size growing one side")
        << SizeRule{4, 800, 600} << QSize(1000, 400) << QSize(1000, 400);
    QTest::newRow("exact size shrinking both")
        << SizeRule{4, 800, 600} << QSize(1000, 700) << QSize(800, 600);
}

void TestSizeRules::neverEnlarged()
{
    QFETCH(SizeRule, rule);
    QFETCH(QSize, photo);
    QFETCH(QSize, expected);
    const auto size = ComputeNewSize(rule, photo.width(), photo.height());
    QVERIFY(size);
    QCOMPARE(NeverEnlarged(*size, photo), expected);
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
    QTest::newRow("empty reads as the minimum") << "" << 1;
    QTest::newRow("blank reads as the minimum") << "   " << 1;
    QTest::newRow("no digits") << "abc" << 1;
    QTest::newRow("sign alone") << "-" << 1;
    QTest::newRow("zero clamps up") << "0" << 1;
    QTest::newRow("negative clamps up") << "-5" << 1;
    QTest::newRow("beyond the maximum") << "123456" << 99999;
    QTest::newRow("beyond the int range") << "99999999999999999999" << 99999;
    QTest::newRow("plus sign") << "+300" << 300;
    QTest::newRow("trailing text is ignored") << "300px" << 300;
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

    SizeRuleFields start;
    start.spinEdit1 = "800";
    start.spinEdit2 = "800";
    start.spinEdit3 = "50";
    start.spinEdit4 = "800";
    start.spinEdit5 = "600";
    QTest::newRow("start-up: rule 1 at 800") << start << SizeRule{1, 800, 800};

    SizeRuleFields two = start;
    two.checked = {false, true, false, false};
    two.comboBox1 = 1;
    two.spinEdit2 = "1024";
    QTest::newRow("rule 2, height") << two << SizeRule{2, 1, 1024};

    SizeRuleFields three = start;
    three.checked = {false, false, true, false};
    three.spinEdit3 = "1500";
    QTest::newRow("rule 3 clamped to 999") << three << SizeRule{3, 999, 999};

    SizeRuleFields four = start;
    four.checked = {false, false, false, true};
    four.spinEdit4 = "";
    QTest::newRow("rule 4, empty width") << four << SizeRule{4, 1, 600};

    SizeRuleFields later = start;
    later.checked = {true, false, true, false};
    QTest::newRow("a later checked button wins") << later << SizeRule{3, 50, 50};

    SizeRuleFields ignored = start;
    ignored.spinEdit3 = "oops";
    QTest::newRow("other rules' fields are not read") << ignored << SizeRule{1, 800, 800};

    SizeRuleFields none = start;
    none.checked = {false, false, false, false};
    QTest::newRow("none checked") << none << SizeRule{0, 0, 0};
}

void TestSizeRules::ruleFromTheFields()
{
    QFETCH(SizeRuleFields, fields);
    QFETCH(SizeRule, expected);
    QCOMPARE(ReadSizeRule(fields), expected);
}

QTEST_APPLESS_MAIN(TestSizeRules)
#include "test_size_rules.moc"
