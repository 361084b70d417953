// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/opened_paths.h"

#include <QTest>

using namespace app;

// Arguments or URLs become a list of paths, OpenSteps() groups that list into steps of either
// several files or one folder, and OnlyUnlistableFiles() looks through such steps for the case
// where there is nothing to list. The paths are invented and no test creates a file; the check for
// a folder is passed in as a function. Each _data slot fills the table for the slot it is named
// after.
class TestOpenedPaths : public QObject {
    Q_OBJECT
private slots:
    void fromArguments_data();
    void fromArguments();
    void fromUrls();
    void steps_data();
    void steps();
    void onlyUnlistableFiles_data();
    void onlyUnlistableFiles();
};

void TestOpenedPaths::fromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("absolute") << QStringList{"/p/a.jpg"} << QStringList{"/p/a.jpg"};
    // Names are joined to /home/u and then cleaned, so ../c.jpeg climbs out to /home/c.jpeg.
    QTest::newRow("relative, from the current folder")
        << QStringList{"a.jpg", "sub/b.JPG", "../c.jpeg", "./d"}
        << QStringList{"/home/u/a.jpg", "/home/u/sub/b.JPG", "/home/c.jpeg", "/home/u/d"};
    QTest::newRow("cleaned") << QStringList{"/p//q/./r/", "photos/"}
                             << QStringList{"/p/q/r", "/home/u/photos"};
    // The percent codes are decoded as UTF-8, and the scheme is recognised in capitals too.
    QTest::newRow("file URLs") << QStringList{"file:///p/%E5%81%87%E6%97%A5.jpg", "FILE:///p/x.jpg"}
                               << QStringList{QString::fromUtf8("/p/假日.jpg"), "/p/x.jpg"};
    // Joined to the current folder, an empty name would stand for that folder itself.
    QTest::newRow("empty ones and file URLs without a file are left out")
        << QStringList{"", "file://", "b.jpg"} << QStringList{"/home/u/b.jpg"};
    // Read as URLs, these would have the schemes "holiday" and "c"; both must stay file names.
    QTest::newRow("a colon in a name is a path")
        << QStringList{"holiday:beach.jpg", "C:x.jpg"}
        << QStringList{"/home/u/holiday:beach.jpg", "/home/u/C:x.jpg"};
    QTest::newRow("order and repeats kept")
        << QStringList{"b.jpg", "a.jpg", "b.jpg"}
        << QStringList{"/home/u/b.jpg", "/home/u/a.jpg", "/home/u/b.jpg"};
}

void TestOpenedPaths::fromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, paths);
    QCOMPARE(PathsFromArguments(arguments, QStringLiteral("/home/u")), paths);
}

void TestOpenedPaths::fromUrls()
{
    // The web address and the empty URL drop out without leaving a gap: five URLs give three
    // paths.
    const QList<QUrl> urls{QUrl::fromLocalFile("/p/a.jpg"), QUrl("https://example.org/b.jpg"),
                           QUrl::fromLocalFile(QString::fromUtf8("/p/照片/")), QUrl(),
                           QUrl("file:///p/c%20d.JPG")};
    QCOMPARE(PathsFromUrls(urls),
             (QStringList{"/p/a.jpg", QString::fromUtf8("/p/照片"), "/p/c d.JPG"}));
}

void TestOpenedPaths::steps_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<OpenStep>>("steps");

    QTest::newRow("none") << QStringList() << QList<OpenStep>();
    // The first braces of a step hold its files, the second its folder; one of the two stays
    // empty.
    QTest::newRow("files together")
        << QStringList{"a", "b", "c"} << QList<OpenStep>{{{"a", "b", "c"}, {}}};
    // b and c are not merged with a, because the folders between them must be added first to keep
    // the order given.
    QTest::newRow("each folder alone, in order")
        << QStringList{"a", "D1", "D2", "b", "c", "D3"}
        << QList<OpenStep>{{{"a"}, {}}, {{}, "D1"}, {{}, "D2"}, {{"b", "c"}, {}}, {{}, "D3"}};
    QTest::newRow("a folder first")
        << QStringList{"D1", "a"} << QList<OpenStep>{{{}, "D1"}, {{"a"}, {}}};
}

void TestOpenedPaths::steps()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<OpenStep>, steps);
    // The name alone decides here, so the disk is not asked.
    const auto isFolder = [](const QString &path) { return path.startsWith(u'D'); };
    QCOMPARE(OpenSteps(paths, isFolder), steps);
}

void TestOpenedPaths::onlyUnlistableFiles_data()
{
    QTest::addColumn<QList<OpenStep>>("steps");
    QTest::addColumn<QStringList>("unlistable");
    QTest::newRow("nothing") << QList<OpenStep>() << QStringList();
    QTest::newRow("only others") << QList<OpenStep>{{{"/p/a.png", "/p/b.txt"}, {}}}
                                 << QStringList{"/p/a.png", "/p/b.txt"};
    // One listable file empties the result, whatever else is there; the ending counts in capitals
    // too.
    QTest::newRow("one photo among them")
        << QList<OpenStep>{{{"/p/a.png", "/p/b.JPEG"}, {}}} << QStringList();
    // What the folder holds is not known at this point, so it also empties the result.
    QTest::newRow("a folder besides") << QList<OpenStep>{{{"/p/a.png"}, {}}, {{}, "/p/D"}}
                                      << QStringList();
    // The ending decides, not whether the file can be decoded.
    QTest::newRow("a broken photo counts as a photo")
        << QList<OpenStep>{{{"/p/bad.jpg"}, {}}} << QStringList();
}

void TestOpenedPaths::onlyUnlistableFiles()
{
    QFETCH(QList<OpenStep>, steps);
    QFETCH(QStringList, unlistable);
    QCOMPARE(OnlyUnlistableFiles(steps), unlistable);
}

// Runs without an application object, so the functions tested must do without one.
QTEST_APPLESS_MAIN(TestOpenedPaths)
#include "test_opened_paths.moc"
