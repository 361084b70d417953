// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/navigation_states.h"

#include "editor/photo_list.h"

#include <QTest>

using editor::NavigationStates;

// Checks two pieces of the editor's navigation without any window: which moves are possible from a
// given row, and which neighbouring paths are to be read ahead, in what order. The first takes
// plain numbers; the second asks a PhotoList, for which a small in-memory list stands in. Both
// must cope with a missing selection.
class TestNavigationStates : public QObject {
    Q_OBJECT
private slots:
    void states_data();
    void states();
    void neighbours_data();
    void neighbours();
};

namespace {

// A list of `count` rows "0".."n-1" with `selected` selected.
class RowList : public editor::PhotoList {
public:
    RowList(int count, int selected) : m_count(count), m_selected(selected) {}
    int count() const override { return m_count; }
    int selectedRow() const override { return m_selected; }
    // The caption is the row number, so the paths expected in neighbours_data() read directly as
    // rows.
    QString caption(int row) const override { return QString::number(row); }
    std::optional<QString> lengthText(int) const override { return std::nullopt; }
    void selectAndFocus(int row) override { m_selected = row; }
    void pressArrowKey(bool) override {}

private:
    int m_count;
    int m_selected;
};

} // namespace

void TestNavigationStates::states_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<NavigationStates>("expected");

    // The first two flags stand for moves towards the start, the last two for moves towards the
    // end; in a single row all are off.
    QTest::newRow("one row") << 0 << 1 << NavigationStates{false, false, false, false};
    QTest::newRow("first of three") << 0 << 3 << NavigationStates{false, false, true, true};
    QTest::newRow("middle of three") << 1 << 3 << NavigationStates{true, true, true, true};
    QTest::newRow("last of three") << 2 << 3 << NavigationStates{true, true, false, false};
    QTest::newRow("first of two") << 0 << 2 << NavigationStates{false, false, true, true};
    QTest::newRow("last of two") << 1 << 2 << NavigationStates{true, true, false, false};
    // An index outside 0 to count - 1 gives the default states, whether it lies below, above or in
    // an empty list.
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

void TestNavigationStates::neighbours_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");
    // The order is part of the result: the next row comes before the previous one.
    QTest::newRow("middle: next, then previous") << 3 << 1 << QStringList{"2", "0"};
    QTest::newRow("first") << 3 << 0 << QStringList{"1"};
    QTest::newRow("last") << 3 << 2 << QStringList{"1"};
    QTest::newRow("only row") << 1 << 0 << QStringList{};
    // With -1 selected, adding one would reach the valid row 0, yet no path may be returned.
    QTest::newRow("no selection") << 3 << -1 << QStringList{};
}

void TestNavigationStates::neighbours()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(QStringList, expected);
    QCOMPARE(editor::NeighbourPaths(RowList(count, selected)), expected);
}

// Needs no more than a QCoreApplication, as no widgets are involved.
QTEST_GUILESS_MAIN(TestNavigationStates)
#include "test_navigation_states.moc"
