// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor's window shows on its screen (the platform's own copy of
// the window, not a fresh rendering) follows each step through the list.
#include "editor_session.h"
#include "fixture_jpeg.h"
#include "solid_colour.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using testkit::EditorSession;

// Clicks one list-step button per data row in a real editor session and polls a single pixel of
// the platform's window until it takes the expected photo's colour. Two solid-colour JPEGs stand
// in the list, so that pixel alone tells which photo is visible. The start photo must be seen on
// screen before the click, so a later match proves a change.
class TestEditorRepaint : public QObject {
    Q_OBJECT
private slots:
    void stepShowsTheNewPhoto_data();
    void stepShowsTheNewPhoto();
};

namespace {

bool near(const QColor &a, const QColor &b)
{
    // The tolerance absorbs JPEG colour loss, yet the two photos stay distinct: their red
    // channels, 220 and 30, differ by 190.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

void TestEditorRepaint::stepShowsTheNewPhoto_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("shownRow");
    // Rows index both the list and the colours: from row 0 (red), this step must end on row 1
    // (blue).
    QTest::newRow("next") << "SpeedButton7" << 0 << 1;
    QTest::newRow("previous") << "SpeedButton6" << 1 << 0;
    QTest::newRow("first") << "SpeedButton5" << 1 << 0;
    QTest::newRow("last") << "SpeedButton8" << 0 << 1;
}

void TestEditorRepaint::stepShowsTheNewPhoto()
{
    QFETCH(QString, button);
    QFETCH(int, startRow);
    QFETCH(int, shownRow);
    QTemporaryDir dir;
    const QList<QColor> colours = {QColor(220, 30, 30), QColor(30, 30, 220)};
    EditorSession session;
    session.list(
        {testkit::writeSolidJpeg(dir.path(), QStringLiteral("red.jpg"), {320, 240}, colours[0]),
         testkit::writeSolidJpeg(dir.path(), QStringLiteral("blue.jpg"), {320, 240}, colours[1])},
        startRow);
    QVERIFY(session.open());
    // Taken once and reused after the step; both photos are 320 x 240.
    const QPoint centre = session.drawnPlace().center();
    QScreen *screen = session.editor->screen();
    const auto shown = [&] {
        return screen->grabWindow(session.editor->winId(), centre.x(), centre.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(near(shown(), colours[startRow]), 10000);

    QTest::mouseClick(session.editor->findChild<QToolButton *>(button), Qt::LeftButton);
    QVERIFY(session.settle());
    // Checks the list's selection separately, so a stale screen can be told from a step that went
    // to the wrong row.
    QCOMPARE(session.form->ListView1->selectedRow(), shownRow);
    QTRY_VERIFY2_WITH_TIMEOUT(near(shown(), colours[shownRow]),
                              qPrintable(QStringLiteral("the window shows %1")
                                             .arg(shown().name())),
                              5000);
}

QTEST_MAIN(TestEditorRepaint)
#include "test_editor_repaint.moc"
