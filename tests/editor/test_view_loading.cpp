// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/view_loading.h"

#include <QTest>

using editor::LoadingState;
using editor::ViewLoading;

// Checks ViewLoading::after() as a table of transitions. after_data() supplies the state before,
// the two flags passed in and the expected result, and Qt Test runs after() once for each row.
// Every row loads the same photo, so rows differ only in what was shown before and how the load
// went.
class TestViewLoading : public QObject {
    Q_OBJECT
private slots:
    void after_data();
    void after();
};

void TestViewLoading::after_data()
{
    QTest::addColumn<ViewLoading>("before");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("firstLook");
    QTest::addColumn<ViewLoading>("expected");
    QTest::addColumn<bool>("final");

    const QString a = QStringLiteral("/p/a.jpg");
    const ViewLoading nothing;
    // A path other than the loaded one lets a row tell a replaced picture from a kept one.
    const ViewLoading sharpB{LoadingState::Sharp, QStringLiteral("/p/b.jpg")};
    QTest::newRow("first look of the first photo")
        << nothing << true << true << ViewLoading{LoadingState::FirstLook, a} << false;
    QTest::newRow("sharp after its first look")
        << ViewLoading{LoadingState::FirstLook, a} << true << false
        << ViewLoading{LoadingState::Sharp, a} << true;
    QTest::newRow("next photo replaces the shown one")
        << sharpB << true << false << ViewLoading{LoadingState::Sharp, a} << true;
    QTest::newRow("unreadable keeps the picture before")
        << sharpB << false << false << ViewLoading{LoadingState::Failed, sharpB.shownPath}
        << true;
    QTest::newRow("unreadable first photo shows nothing")
        << nothing << false << false << ViewLoading{LoadingState::Failed, QString()} << true;
    QTest::newRow("readable again after a failure")
        << ViewLoading{LoadingState::Failed, sharpB.shownPath} << true << false
        << ViewLoading{LoadingState::Sharp, a} << true;
}

void TestViewLoading::after()
{
    QFETCH(ViewLoading, before);
    QFETCH(bool, readable);
    QFETCH(bool, firstLook);
    QFETCH(ViewLoading, expected);
    QFETCH(bool, final);
    // This path must equal `a` in after_data(), or the rows that expect the new photo fail.
    const ViewLoading next = before.after(QStringLiteral("/p/a.jpg"), readable, firstLook);
    QCOMPARE(next.state, expected.state);
    QCOMPARE(next.shownPath, expected.shownPath);
    // A failed load counts as final too; only the first look is still to be followed.
    QCOMPARE(next.isFinal(), final);
    QCOMPARE(next.onItsWay, !final);
}

QTEST_GUILESS_MAIN(TestViewLoading)
#include "test_view_loading.moc"
