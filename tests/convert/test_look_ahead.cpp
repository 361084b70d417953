// SPDX-License-Identifier: GPL-3.0-or-later
// The look-ahead of a conversion run: work prepared ahead is used only while
// the entry still holds the same, unchanged file.
#include "convert/look_ahead.h"
#include "convert_test_helpers.h"
#include "fixture_jpeg.h"
#include "platform/file_identity.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace convert;
using converttest::ageFiles;
using converttest::PreparedLog;
using converttest::setModified;

namespace {

const SizeRule kRule{SizeMode::LongerSide, 32, 32};
constexpr int kQuality = 75;

testkit::JpegRecipe fixture(int width, int height)
{
    testkit::JpegRecipe s;
    s.width = width;
    s.height = height;
    return s;
}

// What a run reaching the file now writes.
QByteArray convertedNow(const QString &path)
{
    return PreparePhoto(path, kRule, kQuality).jpeg;
}

// Two JPEG streams of different pictures with the same length (the shorter
// one carries trailing bytes, which decoders ignore).
std::pair<QByteArray, QByteArray> sameLengthPair()
{
    QByteArray a = testkit::makeJpeg(fixture(64, 48));
    QByteArray b = testkit::makeJpeg(fixture(48, 64));
    const qsizetype length = std::max(a.size(), b.size());
    a.append(length - a.size(), '\0');
    b.append(length - b.size(), '\0');
    return {a, b};
}

} // namespace

class TestLookAhead : public QObject {
    Q_OBJECT
private slots:
    void init();

    void oneWorkerPreparesNothingAhead();
    void rewriteBehindAnUnchangedStamp_data();
    void rewriteBehindAnUnchangedStamp();
    void changedFileIsPreparedAnew_data();
    void changedFileIsPreparedAnew();
    void movedEntriesArePreparedAnew();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_first;      // entry 0 throughout
    QStringList m_photos; // a.jpg 64x48, b.jpg 48x64, c.jpg 80x60
};

void TestLookAhead::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_first = testkit::writeJpeg(m_dir->path(), "first.jpg", fixture(40, 30));
    m_photos = {testkit::writeJpeg(m_dir->path(), "a.jpg", fixture(64, 48)),
                testkit::writeJpeg(m_dir->path(), "b.jpg", fixture(48, 64)),
                testkit::writeJpeg(m_dir->path(), "c.jpg", fixture(80, 60))};
    QVERIFY(ageFiles(m_photos + QStringList{m_first}));
}

// With one worker the run's own thread prepares each entry when it takes it,
// and nothing else.
void TestLookAhead::oneWorkerPreparesNothingAhead()
{
    PreparedLog log;
    LookAhead ahead(kRule, kQuality, 1);
    ahead.setPreparedHook(log.hook());
    QCOMPARE(ahead.depth(), 0);
    ahead.reach(0, m_first, m_photos);
    QVERIFY(log.entries().empty());
    QCOMPARE(ahead.take(0, m_first).jpeg, convertedNow(m_first));
    QCOMPARE(log.entries(), std::set<int>{0});
}

void TestLookAhead::rewriteBehindAnUnchangedStamp_data()
{
    QTest::addColumn<int>("age"); // seconds since the file was written
    QTest::addColumn<bool>("usesWorkDoneAhead");
    QTest::newRow("an hour old: the work done ahead is used") << 3600 << true;
    QTest::newRow("just written: prepared anew") << 0 << false;
}

// A file rewritten after it was prepared ahead, keeping its identity, length
// and time. Work done ahead is what the run writes while the stamp holds
// (which shows that it is used), except from a file written moments before
// it was read: that may have been written again within the same tick of the
// file system's clock, so it is prepared anew when the run reaches it.
void TestLookAhead::rewriteBehindAnUnchangedStamp()
{
    QFETCH(int, age);
    QFETCH(bool, usesWorkDoneAhead);
    const auto [before, after] = sameLengthPair();
    const QString path = testkit::writeFile(m_dir->path(), "same.jpg", before);
    const QDateTime written = QDateTime::currentDateTime().addSecs(-age);
    QVERIFY(setModified(path, written));
    const QByteArray preparedBefore = convertedNow(path);

    PreparedLog log;
    LookAhead ahead(kRule, kQuality, 2);
    ahead.setPreparedHook(log.hook());
    QVERIFY(ahead.depth() >= 1);
    ahead.reach(0, m_first, {path});
    QVERIFY(log.waitFor({1}));
    const auto stamp = platform::fileStampOf(path);
    testkit::writeFile(m_dir->path(), "same.jpg", after);
    QVERIFY(setModified(path, written));
    QCOMPARE(platform::fileStampOf(path), stamp);

    QCOMPARE(ahead.take(0, m_first).jpeg, convertedNow(m_first));
    ahead.reach(1, path, {});
    QCOMPARE(ahead.take(1, path).jpeg, usesWorkDoneAhead ? preparedBefore : convertedNow(path));
}

void TestLookAhead::changedFileIsPreparedAnew_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another file renamed over it, same length and time") << "renamed";
    QTest::newRow("rewritten in place, same length, later time") << "later";
    QTest::newRow("rewritten in place, other length, same time") << "longer";
    QTest::newRow("deleted") << "deleted";
}

// Each part of the stamp (which file, length, time) tells a change.
void TestLookAhead::changedFileIsPreparedAnew()
{
    QFETCH(QString, change);
    const auto [before, after] = sameLengthPair();
    const QString path = testkit::writeFile(m_dir->path(), "photo.jpg", before);
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    QVERIFY(setModified(path, hourAgo));
    const QByteArray preparedBefore = convertedNow(path);

    PreparedLog log;
    LookAhead ahead(kRule, kQuality, 3);
    ahead.setPreparedHook(log.hook());
    ahead.reach(0, m_first, {m_photos[0], path});
    QVERIFY(log.waitFor({1, 2}));

    if (change == "renamed") {
        const QString other = testkit::writeFile(m_dir->path(), "other.jpg", after);
        QVERIFY(setModified(other, hourAgo));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    } else if (change == "later") {
        testkit::writeFile(m_dir->path(), "photo.jpg", after);
        QVERIFY(setModified(path, hourAgo.addSecs(1)));
    } else if (change == "longer") {
        testkit::writeFile(m_dir->path(), "photo.jpg", after + QByteArray(10, '\0'));
        QVERIFY(setModified(path, hourAgo));
    } else {
        QVERIFY(QFile::remove(path));
    }

    QCOMPARE(ahead.take(0, m_first).jpeg, convertedNow(m_first));
    ahead.reach(1, m_photos[0], {path});
    QCOMPARE(ahead.take(1, m_photos[0]).jpeg, convertedNow(m_photos[0]));
    ahead.reach(2, path, {});
    const PreparedPhoto photo = ahead.take(2, path);
    if (change == "deleted") {
        QCOMPARE(photo.result.failure, ConvertFailure::CannotRead);
    } else {
        QVERIFY(photo.result.ok());
        QCOMPARE(photo.jpeg, convertedNow(path));
        QVERIFY(photo.jpeg != preparedBefore);
    }
}

// The list was re-sorted after entries 1 to 3 were prepared: each position
// gets the file standing there now.
void TestLookAhead::movedEntriesArePreparedAnew()
{
    PreparedLog log;
    LookAhead ahead(kRule, kQuality, 3);
    ahead.setPreparedHook(log.hook());
    ahead.reach(0, m_first, m_photos);
    QVERIFY(log.waitFor({1, 2, 3}));
    QCOMPARE(ahead.take(0, m_first).jpeg, convertedNow(m_first));

    const QStringList resorted{m_photos[2], m_photos[0], m_photos[1]};
    for (int n = 1; n <= 3; ++n) {
        ahead.reach(n, resorted[n - 1], resorted.mid(n));
        QCOMPARE(ahead.take(n, resorted[n - 1]).jpeg, convertedNow(resorted[n - 1]));
    }
}

QTEST_GUILESS_MAIN(TestLookAhead)
#include "test_look_ahead.moc"
