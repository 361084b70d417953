// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "info/thumbnail_loader.h"
#include "solid_colour.h"
#include "test_helpers.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace testkit;
using info::ThumbnailLoader;

class TestThumbnailLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void deliversThroughTheEventLoop();
    void waitForResultDeliversAtOnce();
    void latestRequestWins();
    void cancelDropsTheResult();
    void undecodablePhotoGivesANullPicture();
    void destroyedWhileWorking();

private:
    // Lets the thread finish and every result it posted arrive.
    static void settle(const ThumbnailLoader &loader);
    QString photo(const QString &name, QSize size, QColor colour, bool progressive = false);

    QTemporaryDir m_dir;
    QString m_slow;
};

void TestThumbnailLoader::initTestCase()
{
    // Big enough that its thumbnail takes a while: a progressive stream has
    // to be read in full even for a reduced decode.
    m_slow = photo(QStringLiteral("slow.jpg"), {2400, 1800}, Qt::red, true);
}

void TestThumbnailLoader::settle(const ThumbnailLoader &loader)
{
    QVERIFY(waitUntil([&] { return loader.isIdle(); }, 20000));
    QCoreApplication::processEvents();
}

QString TestThumbnailLoader::photo(const QString &name, QSize size, QColor colour, bool progressive)
{
    return writeSolidJpeg(m_dir.path(), name, size, colour, progressive);
}

void TestThumbnailLoader::deliversThroughTheEventLoop()
{
    ThumbnailLoader loader;
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    loader.request(imaging::Image::load(photo("a.jpg", {64, 48}, Qt::blue)), {31, 23});
    QVERIFY(loader.isAwaitingResult());
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.count(), 1);
    const QImage thumbnail = finished.first().first().value<QImage>();
    QCOMPARE(thumbnail.size(), QSize(31, 23));
    QVERIFY(qBlue(thumbnail.pixel(15, 11)) > 240);
    QVERIFY(!loader.isAwaitingResult());
    settle(loader);
    QCOMPARE(finished.count(), 1);
}

void TestThumbnailLoader::waitForResultDeliversAtOnce()
{
    ThumbnailLoader loader;
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    QVERIFY(!loader.waitForResult(100)); // nothing asked for
    loader.request(imaging::Image::load(photo("b.jpg", {40, 30}, Qt::green)), {39, 29});
    QVERIFY(loader.waitForResult(20000));
    QCOMPARE(finished.count(), 1);
    // The queued delivery finds nothing left to deliver.
    settle(loader);
    QCOMPARE(finished.count(), 1);
}

void TestThumbnailLoader::latestRequestWins()
{
    ThumbnailLoader loader;
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    loader.request(imaging::Image::load(m_slow), {119, 89});
    QTest::qSleep(20); // most likely under way now; the outcome is the same either way
    loader.request(imaging::Image::load(m_slow), {100, 75});
    loader.request(imaging::Image::load(photo("c.jpg", {64, 48}, Qt::blue)), {63, 47});
    QVERIFY(finished.wait(20000));
    settle(loader);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().value<QImage>().size(), QSize(63, 47));
}

void TestThumbnailLoader::cancelDropsTheResult()
{
    ThumbnailLoader loader;
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    loader.request(imaging::Image::load(m_slow), {119, 89});
    loader.cancel();
    QVERIFY(!loader.isAwaitingResult());
    QVERIFY(!loader.waitForResult(50));
    settle(loader);
    QVERIFY(finished.isEmpty());

    // A result finished but not yet delivered is dropped too.
    loader.request(imaging::Image::load(photo("d.jpg", {16, 12}, Qt::blue)), {15, 11});
    while (!loader.isIdle()) // no event processing: the delivery stays queued
        QTest::qSleep(1);
    loader.cancel();
    QCoreApplication::processEvents();
    QVERIFY(finished.isEmpty());
}

void TestThumbnailLoader::undecodablePhotoGivesANullPicture()
{
    // The file was replaced by a photo of another size after its header was
    // read: its pixels no longer fit the image.
    const QString path = photo("changed.jpg", {40, 30}, Qt::blue);
    const imaging::Image image = imaging::Image::load(path);
    QVERIFY(!image.isNull());
    photo("changed.jpg", {50, 30}, Qt::blue);
    ThumbnailLoader loader;
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    loader.request(image, {20, 15});
    QVERIFY(loader.waitForResult(20000));
    QVERIFY(finished.first().first().value<QImage>().isNull());
}

void TestThumbnailLoader::destroyedWhileWorking()
{
    // Gone with work queued, and gone in the middle of a decode: the thread
    // ends, and no delivery reaches the destroyed loader.
    for (int pause : {0, 20}) {
        QObject receiver; // outlives the loader
        int delivered = 0;
        auto loader = std::make_unique<ThumbnailLoader>();
        connect(loader.get(), &ThumbnailLoader::finished, &receiver, [&] { ++delivered; });
        loader->request(imaging::Image::load(m_slow), {119, 89});
        QTest::qSleep(pause); // no event processing: nothing can be delivered yet
        loader.reset();
        // Whatever the thread posted before it ended is handled now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
    }
}

QTEST_MAIN(TestThumbnailLoader)
#include "test_thumbnail_loader.moc"
