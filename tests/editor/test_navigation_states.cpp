#include "editor/navigation_states.h"

#include <QTest>

using editor::NavigationStates;

class TestNavigationStates : public QObject {
    Q_OBJECT
private slots:
    void states_data();
    void states();
};

void TestNavigationStates::states_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<NavigationStates>("expected");

    QTest::newRow("one row") << 0 << 1 << NavigationStates{false, false, false, false};
    QTest::newRow("first of three") << 0 << 3 << NavigationStates{false, false, true, true};
    QTest::newRow("middle of three") << 1 << 3 << NavigationStates{true, true, true, true};
    QTest::newRow("last of three") << 2 << 3 << NavigationStates{true, true, false, false};
    QTest::newRow("first of two") << 0 << 2 << NavigationStates{false, false, true, true};
    QTest::newRow("last of two") << 1 << 2 << NavigationStates{true, true, false, false};
    QTest::newRow("no selection") << -1 << 3 << NavigationStates{};
    QTest::newRow("empty list") << 0 << 0 << NavigationStates{};
    QTest::newRow("beyond the list") << 3 << 3 << NavigationStates{};
}

void TestNavigationStates::states()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(NavigationStates, expected);
    QCOMPARE(editor::NavigationStatesFor(index, count), expected);
}

QTEST_GUILESS_MAIN(TestNavigationStates)
#include "test_navigation_states.moc"
