#include "convert/size_rules.h"

#include <QTest>

#include <climits>

using namespace convert;

class TestSizeRules : public QObject {
    Q_OBJECT
private slots:
    void newSize_data();
    void newSize();
    void modeOutsideTheRulesGivesNoSize();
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

    const SizeRule longer800{1, 800, 800};
    QTest::newRow("1: 4000x3000 at 800") << longer800 << QSize(4000, 3000) << QSize(800, 600);
    QTest::newRow("1: 3000x4000 at 800") << longer800 << QSize(3000, 4000) << QSize(600, 800);
    QTest::newRow("1: square at 800") << longer800 << QSize(1000, 1000) << QSize(800, 800);
    QTest::newRow("1: 3264x2448 at 800") << longer800 << QSize(3264, 2448) << QSize(800, 600);
    QTest::newRow("1: 640x480 enlarged") << longer800 << QSize(640, 480) << QSize(800, 600);
    QTest::newRow("1: 3872x2592 at 1024")
        << SizeRule{1, 1024, 1024} << QSize(3872, 2592) << QSize(1024, 685);
    QTest::newRow("1: 2592x3872 at 1024")
        << SizeRule{1, 1024, 1024} << QSize(2592, 3872) << QSize(685, 1024);
    const SizeRule longer100{1, 100, 100};
    QTest::newRow("1: 32.5 goes to 32") << longer100 << QSize(1000, 325) << QSize(100, 32);
    QTest::newRow("1: 33.5 goes to 34") << longer100 << QSize(1000, 335) << QSize(100, 34);
    QTest::newRow("1: 33.3 goes to 33") << longer100 << QSize(1000, 333) << QSize(100, 33);
    QTest::newRow("1: portrait tie") << longer100 << QSize(325, 1000) << QSize(32, 100);
    // The single-precision ratio puts the quotient just below 1587.5.
    QTest::newRow("1: 4602x1905 at 3835")
        << SizeRule{1, 3835, 3835} << QSize(4602, 1905) << QSize(3835, 1587);
    QTest::newRow("1: 5000x10 gives height 0") << longer100 << QSize(5000, 10) << QSize(100, 0);
    QTest::newRow("1: 10x5000 gives width 0") << longer100 << QSize(10, 5000) << QSize(0, 100);

    QTest::newRow("2: width 1024") << SizeRule{2, 0, 1024} << QSize(4000, 3000) << QSize(1024, 768);
    QTest::newRow("2: height 1024")
        << SizeRule{2, 1, 1024} << QSize(4000, 3000) << QSize(1365, 1024);
    QTest::newRow("2: any other side is height")
        << SizeRule{2, 7, 1024} << QSize(4000, 3000) << QSize(1365, 1024);
    QTest::newRow("2: width of a portrait")
        << SizeRule{2, 0, 600} << QSize(3000, 4000) << QSize(600, 800);
    QTest::newRow("2: enlarged past the int range")
        << SizeRule{2, 0, 99999} << QSize(1, 400000) << QSize(99999, INT_MAX);

    QTest::newRow("3: 50% of 1001") << SizeRule{3, 50, 50} << QSize(1001, 1001) << QSize(500, 500);
    QTest::newRow("3: 50% of 1003") << SizeRule{3, 50, 50} << QSize(1003, 1003) << QSize(502, 502);
    QTest::newRow("3: 150% of 640x480")
        << SizeRule{3, 150, 150} << QSize(640, 480) << QSize(960, 720);
    QTest::newRow("3: tiny photo at 1%") << SizeRule{3, 1, 1} << QSize(40, 30) << QSize(0, 0);
    QTest::newRow("3: 64-bit product")
        << SizeRule{3, 999, 999} << QSize(20000000, 20) << QSize(199800000, 200);

    QTest::newRow("4: 800x600") << SizeRule{4, 800, 600} << QSize(4000, 3000) << QSize(800, 600);
    QTest::newRow("4: portrait too")
        << SizeRule{4, 800, 600} << QSize(3000, 4000) << QSize(800, 600);

    QTest::newRow("1: no pixels") << longer800 << QSize(0, 0) << QSize(0, 800);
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
    for (const int mode : {0, 5, -1, INT_MAX})
        QVERIFY(!ComputeNewSize({mode, 800, 800}, 4000, 3000));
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
