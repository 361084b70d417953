// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion_cases.h"

#include "convert_test_helpers.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace converttest {

namespace {

using convert::ConvertFailure;
using convert::SizeMode;
using convert::SizeRule;
using Change = ListedPhoto::Change;

// Holds a table of conversion runs together with the code that stages and judges each one.
// addConversionCases() describes the runs as values; CaseFiles writes a case's photos and folders
// to disk, alters them as the case says, and afterwards compares the report, the folder's entries
// and the files' bytes with what was expected. The order of calls matters: construct CaseFiles,
// list its paths, call changeAfterListing(), run the conversion, then call checkOutcome(), which
// relies on the bytes recorded by changeAfterListing().
const QString kDone = QStringLiteral("图片转换完成!");

// Shorthand for a photo in the input folder; one that lies in the output folder has to be spelled
// out in braces, as trip_0.JPG is below.
ListedPhoto photo(const QString &name, QSize size = {64, 48}, Change change = Change::None)
{
    return {name, size, false, change};
}

// The quality slider's positions where the filter changes, each with the
// filter it selects.
ConversionCase everyEntryAt(int quality, imaging::InterpolationMode mode)
{
    ConversionCase c;
    c.photos = {photo("IMG_0001.JPG", {240, 180}), photo("竖幅.jpeg", {90, 160}),
                photo("square.jpg", {100, 100})};
    // The longer side becomes 64 and the other follows in proportion: 240x180 gives 64x48, 90x160
    // gives 36x64, and 100x100 gives 64x64.
    c.rule = SizeRule{SizeMode::LongerSide, 64, 64};
    c.quality = quality;
    c.mode = mode;
    // At quality 0 the encoder's coarse steps may hide the filter.
    c.filterShows = quality > 0;
    c.outputs = {{"0_IMG_0001.JPG", {64, 48}, 0},
                 {"1_竖幅.jpeg", {36, 64}, 1},
                 {"2_square.jpg", {64, 64}, 2}};
    c.folderAfter = {"0_IMG_0001.JPG", "1_竖幅.jpeg", "2_square.jpg"};
    c.text = kDone;
    return c;
}

// A run in which neither photo can be saved. The outputs and folderAfter stay empty, and the text
// still opens with the line for a finished run, followed by the count of failures. `why` is the
// system's reason, repeated for each photo.
ConversionCase unwritable(OutputFolder folder, const QString &why)
{
    ConversionCase c;
    c.photos = {photo("a.jpg"), photo("b.jpg")};
    c.folder = folder;
    c.text = kDone + QStringLiteral("\n\n有 2 张图片未能转换。");
    c.details = "{in}/a.jpg：无法写入：" + why + "（{out}/0_a.jpg）\n" + "{in}/b.jpg：无法写入：" +
                why + "（{out}/1_b.jpg）";
    c.failures = {{0, ConvertFailure::CannotWrite}, {1, ConvertFailure::CannotWrite}};
    return c;
}

} // namespace

void addConversionCases()
{
    QTest::addColumn<ConversionCase>("conversionCase");
    using imaging::InterpolationModeHighQualityBicubic;
    using imaging::InterpolationModeLowQuality;
    using imaging::InterpolationModeNearestNeighbor;

    QTest::newRow("every entry: 75 bicubic")
        << everyEntryAt(75, InterpolationModeHighQualityBicubic);
    // 71 and 70 are neighbouring slider positions with different filters, so a threshold that is
    // off by one fails in one of these two rows.
    QTest::newRow("every entry: 71 bicubic")
        << everyEntryAt(71, InterpolationModeHighQualityBicubic);
    QTest::newRow("every entry: 70 nearest neighbour")
        << everyEntryAt(70, InterpolationModeNearestNeighbor);
    QTest::newRow("every entry: 60 nearest neighbour")
        << everyEntryAt(60, InterpolationModeNearestNeighbor);
    QTest::newRow("every entry: 50 low quality") << everyEntryAt(50, InterpolationModeLowQuality);
    QTest::newRow("every entry: 0 low quality") << everyEntryAt(0, InterpolationModeLowQuality);

    {
        ConversionCase c;
        c.text = kDone;
        QTest::newRow("empty list") << c;
    }
    {
        // Answered while entry 1 is in hand: it is still written, no later one.
        ConversionCase c;
        // The default rule fits the longer side to 32, so 64x48 becomes 32x24. Two of the five
        // entries are reached, which leaves the 3 named in the text.
        for (int i = 0; i < 5; ++i)
            c.photos += photo(QStringLiteral("p%1.jpg").arg(i));
        c.stopAtStep = 2;
        c.outputs = {{"0_p0.jpg", {32, 24}, 0}, {"1_p1.jpg", {32, 24}, 1}};
        c.folderAfter = {"0_p0.jpg", "1_p1.jpg"};
        c.text = kDone + QStringLiteral("\n转换已停止，3 张图片未处理。");
        QTest::newRow("stop after an entry") << c;
    }
    {
        // Changed after they were listed; a photo listed twice.
        ConversionCase c;
        // The number in an output name is the position in the list. The failed entries 1 and 2
        // therefore leave a gap, and the photo listed twice gives 0_good.jpg and 3_good.jpg
        // instead of one file written over.
        c.photos = {photo("good.jpg"), photo("spoilt.jpg", {64, 48}, Change::Spoilt),
                    photo("gone.jpg", {64, 48}, Change::Removed), photo("good.jpg")};
        c.outputs = {{"0_good.jpg", {32, 24}, 0}, {"3_good.jpg", {32, 24}, 3}};
        c.folderAfter = {"0_good.jpg", "3_good.jpg"};
        c.text = kDone + QStringLiteral("\n\n有 2 张图片未能转换。");
        // A file gone since it was listed says so, with the system's reason.
        c.details = "{in}/spoilt.jpg：无法识别的图片\n{in}/gone.jpg：无法读取：文件或目录不存在";
        c.failures = {{1, ConvertFailure::Undecodable}, {2, ConvertFailure::CannotRead}};
        QTest::newRow("failures are reported") << c;
    }
    // Nothing can be created in a file, even by root.
    QTest::newRow("a file stands in for the folder")
        << unwritable(OutputFolder::FileInstead, QStringLiteral("路径中有一项不是目录"));
    QTest::newRow("folder removed after it was chosen")
        << unwritable(OutputFolder::RemovedBeforeRun, QStringLiteral("文件或目录不存在"));
    {
        // Scheme 2 with the custom text "trip" names entry 0's output
        // trip_0.JPG, which is that very photo: it must not be overwritten.
        ConversionCase c;
        // Refusing entry 0 does not end the run: b.jpg is still written, as trip_1.JPG.
        c.photos = {{"trip_0.JPG", {80, 60}, true, Change::None}, photo("b.jpg")};
        c.scheme = convert::SchemeCustomAndNumber;
        c.custom = QStringLiteral("trip");
        c.outputs = {{"trip_1.JPG", {32, 24}, 1}};
        c.folderAfter = {"trip_0.JPG", "trip_1.JPG"};
        c.text = kDone + QStringLiteral("\n\n有 1 张图片未能转换。");
        c.details = QStringLiteral("{out}/trip_0.JPG：会覆盖列表中的原图（{out}/trip_0.JPG）");
        c.failures = {{0, ConvertFailure::WouldReplaceListedPhoto}};
        QTest::newRow("listed photo survives") << c;
    }
    {
        // The new file cannot grow past 4 KB: the old one stays, and no
        // temporary file is left behind.
        ConversionCase c;
        c.photos = {photo("big.jpg", {400, 300})};
        c.existing = {{QStringLiteral("0_big.jpg"), QByteArray(200, 'k')}};
        // Full size and high quality make the JPEG exceed the limit below; a rule that shrinks the
        // photo could let the save succeed and leave nothing to test.
        c.rule = SizeRule{SizeMode::Percent, 100, 100};
        c.quality = 95;
        c.fileSizeLimit = 4096;
        c.folderAfter = {"0_big.jpg"};
        c.text = kDone + QStringLiteral("\n\n有 1 张图片未能转换。");
        c.details = QStringLiteral("{in}/big.jpg：无法写入");
        c.detailsContain = true;
        c.failures = {{0, ConvertFailure::CannotWrite}};
        QTest::newRow("existing output survives a failed save") << c;
    }
}

CaseFiles::CaseFiles(const ConversionCase &c, const QString &root)
    : m_case(c), m_in(root + QStringLiteral("/in")), m_out(root + QStringLiteral("/out"))
{
    QDir().mkpath(m_in);
    if (c.folder == OutputFolder::FileInstead)
        testkit::writeFile(root, QStringLiteral("out"), "x");
    else
        QDir().mkpath(m_out);
    for (const auto &[name, bytes] : c.existing)
        testkit::writeFile(m_out, name, bytes);
    // m_listed grows in step with c.photos, so an index into one fits the other;
    // ExpectedOutput::source depends on that. A photo listed twice is written twice under the same
    // path.
    for (const ListedPhoto &p : c.photos) {
        testkit::JpegRecipe recipe;
        recipe.width = p.size.width();
        recipe.height = p.size.height();
        m_listed += testkit::writeJpeg(p.inOutputFolder ? m_out : m_in, p.name, recipe);
    }
}

// Call this once, after the paths are listed and before the run. It also records what the run must
// not touch; without it checkOutcome() would have no kept files to compare.
bool CaseFiles::changeAfterListing()
{
    for (int i = 0; i < m_case.photos.size(); ++i) {
        const QString &path = m_listed[i];
        switch (m_case.photos[i].change) {
        case Change::None:
            break;
        case Change::Spoilt:
            if (testkit::writeFile(QFileInfo(path).path(), QFileInfo(path).fileName(),
                                   "no longer a photo")
                    .isEmpty())
                return false;
            break;
        case Change::Removed:
            if (!QFile::remove(path))
                return false;
            break;
        }
    }
    if (m_case.folder == OutputFolder::RemovedBeforeRun && !QDir(m_out).removeRecursively())
        return false;
    // What the run must leave as it is.
    m_kept.clear();
    // Read only after the changes above, so a spoilt photo is held to its spoilt bytes and a
    // removed one is left out.
    for (const QString &path : m_listed) {
        if (QFileInfo::exists(path))
            m_kept += {path, readAll(path)};
    }
    // Existing files are held to the bytes the case gave, so a case cannot expect the run to
    // replace one of them.
    for (const auto &[name, bytes] : m_case.existing)
        m_kept += {m_out + u'/' + name, bytes};
    return true;
}

// The separators are converted over the whole text, so on Windows a slash anywhere in it becomes a
// backslash, not only those in the two paths.
QString CaseFiles::placeholders(QString text) const
{
    text.replace(QStringLiteral("{in}"), m_in).replace(QStringLiteral("{out}"), m_out);
    return QDir::toNativeSeparators(text);
}

void CaseFiles::checkOutcome(const QString &text, const QString &details) const
{
    QCOMPARE(text, m_case.text);
    const QString wanted = placeholders(m_case.details);
    if (m_case.detailsContain)
        QVERIFY2(details.contains(wanted), qPrintable(details));
    else
        QCOMPARE(details, wanted);

    switch (m_case.folder) {
    case OutputFolder::Folder:
        // The whole listing is compared, so a leftover temporary file fails the case just as a
        // missing output does.
        QCOMPARE(entriesOf(m_out), sorted(m_case.folderAfter));
        break;
    case OutputFolder::FileInstead:
        QCOMPARE(readAll(m_out), QByteArray("x"));
        break;
    case OutputFolder::RemovedBeforeRun:
        // Not made again.
        QVERIFY(!QFileInfo::exists(m_out));
        break;
    }
    for (const ExpectedOutput &output : m_case.outputs) {
        const QString path = m_out + u'/' + output.name;
        QCOMPARE(imaging::Image::load(path).size(), output.size);
        if (output.source < 0)
            continue;
        // The photo is loaded again from this path, so an output may name a source only if that
        // photo is still there unchanged after the run.
        const QString source = m_listed[output.source];
        // Drawn with the quality's filter and encoded at that quality.
        QVERIFY2(readAll(path) == expectedJpeg(source, output.size, m_case.mode, m_case.quality),
                 qPrintable(output.name));
    }
    if (m_case.filterShows) {
        // A case that sets filterShows needs at least one output, and its first output needs a
        // source; -1 would be used as an index here.
        const ExpectedOutput &first = m_case.outputs.first();
        const QByteArray written = readAll(m_out + u'/' + first.name);
        for (const imaging::InterpolationMode other :
             {imaging::InterpolationModeHighQualityBicubic,
              imaging::InterpolationModeNearestNeighbor, imaging::InterpolationModeLowQuality}) {
            if (other != m_case.mode)
                QVERIFY(written !=
                        expectedJpeg(m_listed[first.source], first.size, other, m_case.quality));
        }
    }
    for (const auto &[path, bytes] : m_kept)
        QVERIFY2(readAll(path) == bytes, qPrintable(path));
}

} // namespace converttest
