// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_entry.h"
#include "app/file_list_model.h"
#include "app/path_order.h"
#include "fixture_jpeg.h"

#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace app;

using namespace testkit;

namespace {

// Tests the logic behind a list of photo files without opening a window: the extension check, the
// size texts, the path ordering and the list model. The early slots call free functions, partly
// through data tables. The middle ones drive PathOrder on plain vectors, where every insertion
// uses the position just asked for, and the last ones go through FileListModel. Two small helpers
// flatten entries or rows to string lists, so a whole order is compared at once. Orders and models
// are local to their slots; only the temporary directory is shared.
QStringList paths(const std::vector<FileListEntry> &entries)
{
    QStringList result;
    for (const FileListEntry &e : entries)
        result.append(e.path);
    return result;
}

QStringList captions(const FileListModel &model)
{
    QStringList result;
    for (int row = 0; row < model.count(); ++row)
        result.append(model.caption(row));
    return result;
}

// Fixed so that the PathOrder checks give the same result whatever locale the machine runs under.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

} // namespace

// Qt Test runs the private slots in the order declared here; a slot ending in _data is not a test
// itself but supplies the rows for the slot of the same name.
class TestFileListLogic : public QObject {
    Q_OBJECT
private slots:
    void jpegExtension_data();
    void jpegExtension();
    void sizeInWholeKilobytes_data();
    void sizeInWholeKilobytes();
    void entryTexts();

    void orderIsLocaleAwareAndCaseSensitive();
    void insertPositionKeepsOrderAndArrival();
    void repeatIsExactAmongCollationEquals();
    void sortedFillingIsNotQuadratic();

    void modelAppendsUntilSorted();
    void sortingKeepsRepeatsAndSelection();
    void modelTexts();

private:
    // One directory serves the whole run and is deleted with the test object. entryTexts needs
    // "missing.jpg" to be absent from it, so no slot may create that name.
    QTemporaryDir m_dir;
};

// The column names must match the QFETCH names in jpegExtension, which runs once for each row
// added here.
void TestFileListLogic::jpegExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("JPG") << "/p/photo.JPG" << true;
    QTest::newRow("jpg") << "/p/photo.jpg" << true;
    QTest::newRow("Jpeg") << "/p/photo.Jpeg" << true;
    QTest::newRow("jpeg") << "/p/photo.jpeg" << true;
    QTest::newRow("jPeG") << "/p/photo.jPeG" << true;
    QTest::newRow("Chinese name") << "/照片/假日.JPG" << true;
    // The shortest accepted path: the four characters of the extension and nothing before them.
    QTest::newRow("bare .jpg") << ".jpg" << true;
    QTest::newRow("jpe") << "/p/photo.jpe" << false;
    QTest::newRow("jfif") << "/p/photo.jfif" << false;
    QTest::newRow("png") << "/p/photo.png" << false;
    // Only the end of the name decides; an earlier ".jpg" does not count.
    QTest::newRow("jpg.png") << "/p/photo.jpg.png" << false;
    QTest::newRow("no dot") << "/p/photojpg" << false;
    // Three characters, fewer than ".jpg" itself, so the check must cope with a path shorter than
    // what it looks for.
    QTest::newRow("too short") << "jpg" << false;
    QTest::newRow("empty") << "" << false;
    // Only ASCII letters fold: a full-width "Ｊ" is another letter.
    QTest::newRow("full-width J") << "/p/photo.ＪPG" << false;
}

void TestFileListLogic::jpegExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(HasJpegExtension(path), accepted);
}

// Sizes round down to whole units of 1024 bytes: 1023 gives 0, 2047 gives 1 and 2048 gives 2.
void TestFileListLogic::sizeInWholeKilobytes_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<qint64>("kilobytes");
    // The cast is needed because Qt Test checks each streamed value against the column's type, and
    // a plain int does not match qint64.
    QTest::newRow("empty") << 0 << qint64(0);
    QTest::newRow("1023") << 1023 << qint64(0);
    QTest::newRow("1024") << 1024 << qint64(1);
    QTest::newRow("2047") << 2047 << qint64(1);
    QTest::newRow("2048") << 2048 << qint64(2);
    QTest::newRow("1 MB") << 1048576 << qint64(1024);
}

void TestFileListLogic::sizeInWholeKilobytes()
{
    QFETCH(int, bytes);
    QFETCH(qint64, kilobytes);
    // The byte count is part of the name, so each row measures its own file, and the Chinese
    // prefix takes a non-ASCII path through the size lookup.
    const QString path =
        writeFile(m_dir.path(), QStringLiteral("长度_%1.bin").arg(bytes), QByteArray(bytes, 'x'));
    QCOMPARE(FileSizeInK(path), kilobytes);
}

void TestFileListLogic::entryTexts()
{
    // A missing file and a directory both report 0, the same as an empty file, so callers cannot
    // tell these cases apart by size.
    QCOMPARE(FileSizeInK(m_dir.filePath(QStringLiteral("missing.jpg"))), qint64(0));
    QCOMPARE(FileSizeInK(m_dir.path()), qint64(0));
    QCOMPARE(PixelSizeText(3264, 2448), QString::fromUtf8("3264×2448"));
    // Index 4 follows the four digits of 3264. Checking the code point proves the sign is U+00D7
    // and not a letter x, even if the literal above were misread.
    QCOMPARE(PixelSizeText(3264, 2448).at(4).unicode(), char16_t(0x00D7));
    // The argument is already in kilobytes: 1534 is printed as it is, not divided again.
    QCOMPARE(LengthText(1534), QStringLiteral("1534 K"));
    QCOMPARE(LengthText(0), QStringLiteral("0 K"));
}

void TestFileListLogic::orderIsLocaleAwareAndCaseSensitive()
{
    const PathOrder order(kEnglish);
    // A byte comparison would put every capital first.
    QVERIFY(order.lessThan("/d/a.jpg", "/d/b.jpg"));
    QVERIFY(order.lessThan("/d/b.jpg", "/d/C.jpg"));
    // Case counts: the two are ordered, not equal.
    QVERIFY(order.lessThan("/d/a.jpg", "/d/A.jpg") != order.lessThan("/d/A.jpg", "/d/a.jpg"));

    std::vector<FileListEntry> entries;
    for (const char *p : {"/d/C.jpg", "/d/b.jpg", "/d/A.jpg", "/d/a.jpg"})
        entries.push_back({QString::fromLatin1(p), {}, {}, {}});
    order.sort(entries);
    const QStringList sorted = paths(entries);
    // Places 2 and 3 are fixed, which leaves 0 and 1 to the two spellings of "a"; which of those
    // comes first is left open.
    QCOMPARE(sorted.indexOf("/d/C.jpg"), 3);
    QCOMPARE(sorted.indexOf("/d/b.jpg"), 2);
}

void TestFileListLogic::insertPositionKeepsOrderAndArrival()
{
    const PathOrder order(kEnglish);
    std::vector<FileListEntry> entries;
    const QStringList arrivals = {"/x/m.jpg", "/x/b.jpg", "/x/z.jpg",    "/x/b.jpg",
                                  "/x/a.jpg", "/x/Z.jpg", "/x/中文.jpg", "/x/n.jpg"};
    for (int i = 0; i < arrivals.size(); ++i) {
        const std::size_t at = order.insertPosition(entries, arrivals[i]);
        // The arrival number is stored in sizeText as a tag, since equal paths could not be told
        // apart otherwise. Inserting at once keeps the vector sorted for the next insertPosition
        // call.
        entries.insert(entries.begin() + std::ptrdiff_t(at),
                       FileListEntry{arrivals[i], QString::number(i), {}, {}});
    }
    // Sorting a copy must change nothing, which shows that one-by-one insertion and a full sort
    // agree.
    std::vector<FileListEntry> resorted = entries;
    order.sort(resorted);
    QCOMPARE(paths(entries), paths(resorted));
    // The later of two equal paths comes after the earlier one.
    const auto first = std::find_if(entries.begin(), entries.end(),
                                    [](const FileListEntry &e) { return e.path == "/x/b.jpg"; });
    // "/x/b.jpg" arrives at indexes 1 and 3, and equal paths sit side by side, so first + 1 is the
    // later one.
    QCOMPARE(first->sizeText, QStringLiteral("1"));
    QCOMPARE((first + 1)->sizeText, QStringLiteral("3"));
}

void TestFileListLogic::repeatIsExactAmongCollationEquals()
{
    const PathOrder order(kEnglish);
    std::vector<FileListEntry> entries;
    auto add = [&](const QString &p) {
        entries.insert(entries.begin() + std::ptrdiff_t(order.insertPosition(entries, p)),
                       FileListEntry{p, {}, {}, {}});
    };
    // The collation ignores a NUL, so these two compare equal without being
    // the same path; the repeat test must still tell them apart and find
    // either one wherever it sits in the equal run.
    const QString plain = QStringLiteral("/y/p.jpg");
    const QString withNul = QStringLiteral("/y/p") + QChar(0) + QStringLiteral(".jpg");
    add(QStringLiteral("/y/a.jpg"));
    add(plain);
    add(withNul);
    add(QStringLiteral("/y/z.jpg"));
    QVERIFY(order.containsExact(entries, plain));
    QVERIFY(order.containsExact(entries, withNul));
    QVERIFY(order.containsExact(entries, QStringLiteral("/y/z.jpg")));
    // A path differing only in case is not a repeat.
    QVERIFY(!order.containsExact(entries, QStringLiteral("/y/P.jpg")));
    QVERIFY(!order.containsExact(entries, QStringLiteral("/y/q.jpg")));
    QVERIFY(!order.containsExact(std::vector<FileListEntry>(), plain));
}

void TestFileListLogic::sortedFillingIsNotQuadratic()
{
    // Counting comparisons, not time: a full re-sort per addition needs
    // about n^2 log n of them, binary insertion about n log n.
    FileListModel model;
    model.setSorted(true);
    const int n = 4000;
    // The fixed seed gives the same paths on each run. With 50 folders and 4000 numbers some may
    // recur, hence the repeat test before inserting.
    QRandomGenerator random(7);
    for (int i = 0; i < n; ++i) {
        const QString path =
            QStringLiteral("/photos/%1/IMG_%2.JPG").arg(random.bounded(50)).arg(random.bounded(n));
        if (!model.isRepeat(path))
            model.insertPath(path);
    }
    // For n = 4000, log2(n) is about 11.97, so the bound is roughly 191,500, or 48 comparisons per
    // path, against 16 million for n^2. It is checked before the loop below, which calls lessThan
    // on the same order object.
    const double bound = 4.0 * n * std::log2(double(n));
    QVERIFY2(double(model.order().comparisons()) < bound,
             qPrintable(QStringLiteral("%1 comparisons").arg(model.order().comparisons())));
    const QStringList listed = captions(model);
    for (int i = 1; i < listed.size(); ++i)
        QVERIFY(!model.order().lessThan(listed[i], listed[i - 1]));
}

void TestFileListLogic::modelAppendsUntilSorted()
{
    FileListModel model;
    for (const char *p : {"/d/b.jpg", "/d/a.jpg", "/d/b.jpg"})
        model.insertPath(QString::fromLatin1(p));
    QCOMPARE(captions(model), QStringList({"/d/b.jpg", "/d/a.jpg", "/d/b.jpg"}));
    // Unsorted, nothing counts as a repeat.
    QVERIFY(!model.isRepeat("/d/b.jpg"));
    // Sorting turns repeat detection on but leaves the two equal entries already listed in place.
    model.setSorted(true);
    QVERIFY(model.isRepeat("/d/b.jpg"));
    QVERIFY(!model.isRepeat("/d/B.jpg"));
    model.setSorted(false);
    model.insertPath("/d/0.jpg");
    // "/d/0.jpg" would sort first, so finding it last shows that additions append again.
    QCOMPARE(model.caption(model.count() - 1), QStringLiteral("/d/0.jpg"));
}

void TestFileListLogic::sortingKeepsRepeatsAndSelection()
{
    FileListModel model;
    const QStringList arrivals = {"/d/c.jpg", "/d/a.jpg", "/d/c.jpg", "/d/b.jpg"};
    for (const QString &p : arrivals) {
        const int row = model.insertPath(p);
        // Character 3 of "/d/c.jpg" is "c"; storing it as the size text marks each row, so the
        // loop below can see whether it moved with its path.
        model.setSubItems(row, p.mid(3, 1), {});
    }
    QItemSelectionModel selection(&model);
    // Row 3 holds "/d/b.jpg", which sorting moves to row 1.
    selection.setCurrentIndex(model.index(3, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    model.setSorted(true);
    QCOMPARE(captions(model), QStringList({"/d/a.jpg", "/d/b.jpg", "/d/c.jpg", "/d/c.jpg"}));
    // Sub-items travel with their row, and the selection with its entry.
    for (int row = 0; row < model.count(); ++row)
        QCOMPARE(model.entry(row).sizeText, model.caption(row).mid(3, 1));
    QCOMPARE(selection.currentIndex().row(), 1);
    // With nothing selected, value(0) yields an invalid index whose row is -1, so the check fails
    // instead of reading past the list.
    QCOMPARE(selection.selectedRows().value(0).row(), 1);
}

void TestFileListLogic::modelTexts()
{
    FileListModel model;
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("路径及文件名"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("图片尺寸"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("文件长度(K)"));
    const int row = model.insertPath("/d/x.jpg");
    model.setSubItems(row, "4000×3000", "2841 K");
    QCOMPARE(model.data(model.index(row, 1), Qt::DisplayRole).toString(), QString("4000×3000"));
    QCOMPARE(model.data(model.index(row, 2), Qt::DisplayRole).toString(), QString("2841 K"));
    // The role may carry vertical flags too, so only the horizontal part is compared.
    QCOMPARE(model.data(model.index(row, 0), Qt::TextAlignmentRole).toInt() &
                 Qt::AlignHorizontal_Mask,
             int(Qt::AlignLeft));
    QCOMPARE(model.data(model.index(row, 1), Qt::TextAlignmentRole).toInt() &
                 Qt::AlignHorizontal_Mask,
             int(Qt::AlignHCenter));
    QVERIFY(!(model.flags(model.index(row, 0)) & Qt::ItemIsEditable));
}

// A core application is enough because the item and selection models live in QtCore; a test that
// creates widgets would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestFileListLogic)
#include "test_file_list_logic.moc"
