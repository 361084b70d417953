// SPDX-License-Identifier: GPL-3.0-or-later
// A save dialog's default extension is added to a name typed without one,
// whichever dialog answered.
#include "platform/default_suffix.h"

#include <QTest>

using namespace platform;

// Runs WithDefaultSuffix over a table of paths with the suffix JPG: Qt Test calls suffix_data for
// the rows, then suffix once per row, comparing the returned path exactly.
class TestDefaultSuffix : public QObject {
    Q_OBJECT
private slots:
    void suffix_data();
    void suffix();
};

void TestDefaultSuffix::suffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare name") << "/tmp/out/photo" << "/tmp/out/photo.JPG";
    QTest::newRow("with the extension") << "/tmp/out/photo.JPG" << "/tmp/out/photo.JPG";
    // An extension already typed wins even when it differs, so photo.jpeg does not become
    // photo.jpeg.JPG.
    QTest::newRow("other extension kept") << "/tmp/out/photo.jpeg" << "/tmp/out/photo.jpeg";
    // The point in out.d belongs to the folder, so only the last path part may decide.
    QTest::newRow("point in a folder only") << "/tmp/out.d/photo" << "/tmp/out.d/photo.JPG";
    QTest::newRow("Chinese name") << "/tmp/照片" << "/tmp/照片.JPG";
    QTest::newRow("cancelled") << "" << "";
    QTest::newRow("folder") << "/tmp/out/" << "/tmp/out/";
}

void TestDefaultSuffix::suffix()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(WithDefaultSuffix(path, QStringLiteral("JPG")), expected);
}

QTEST_APPLESS_MAIN(TestDefaultSuffix)
#include "test_default_suffix.moc"
