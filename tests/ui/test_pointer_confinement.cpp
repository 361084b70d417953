// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer confinement where the platform has none (offscreen, as the tests
// run): the calls must do nothing at all.
#include "ui/pointer_confinement.h"

#include <QTest>
#include <QWidget>

class TestPointerConfinement : public QObject {
    Q_OBJECT
private slots:
    void harmlessWithoutX11();
};

void TestPointerConfinement::harmlessWithoutX11()
{
    QWidget window;
    window.resize(400, 300);
    auto *overlay = new QWidget(&window);
    overlay->setGeometry(50, 40, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ui::ReleaseCursorClip(); // nothing held yet
    ui::ConfineCursorToWidget(nullptr);
    ui::ConfineCursorToWidget(overlay);
    // No native window made, no grab left behind.
    QVERIFY(!overlay->testAttribute(Qt::WA_NativeWindow));
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    // The overlay still gets its clicks.
    bool pressed = false;
    struct Filter : QObject {
        bool *pressed;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                *pressed = true;
            return false;
        }
    } filter;
    filter.pressed = &pressed;
    overlay->installEventFilter(&filter);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(pressed);
    ui::ReleaseCursorClip();
    ui::ReleaseCursorClip();
}

QTEST_MAIN(TestPointerConfinement)
#include "test_pointer_confinement.moc"
