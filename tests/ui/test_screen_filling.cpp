// SPDX-License-Identifier: GPL-3.0-or-later
// A window that places itself fills the screen instead where it cannot.
#include "ui/screen_filling.h"

#include <QTest>
#include <QWidget>

class TestScreenFilling : public QObject {
    Q_OBJECT
private slots:
    void fillsOnlyWhereWindowsCannotPlaceThemselves_data();
    void fillsOnlyWhereWindowsCannotPlaceThemselves();
};

void TestScreenFilling::fillsOnlyWhereWindowsCannotPlaceThemselves_data()
{
    QTest::addColumn<bool>("canPlace");
    QTest::newRow("X11: placed as it likes") << true;
    QTest::newRow("Wayland: full-screen") << false;
}

void TestScreenFilling::fillsOnlyWhereWindowsCannotPlaceThemselves()
{
    QFETCH(bool, canPlace);
    QWidget window;
    window.setFixedSize(300, 200);
    ui::FillScreenUnless(&window, canPlace);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bool(window.windowState() & Qt::WindowFullScreen), !canPlace);
    if (canPlace) {
        QCOMPARE(window.size(), QSize(300, 200));
        return;
    }
    // The fixed size would keep it from the screen's.
    QTRY_COMPARE(window.size(), window.screen()->geometry().size());
    // Asked again (a second showing), nothing changes.
    ui::FillScreenUnless(&window, false);
    QVERIFY(window.windowState() & Qt::WindowFullScreen);
}

QTEST_MAIN(TestScreenFilling)
#include "test_screen_filling.moc"
