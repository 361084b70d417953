// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page is written from the --help text: its layout read into
// roff, every option of the table in it, and groff reading it without a
// complaint.
#include "app/command_line.h"
#include "app/manual_page.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace app;

namespace {

// Small made-up help texts are turned into pages and compared with the exact roff, then the
// program's own UsageText() goes through the same ManualPage() call, is searched for the names in
// OptionNames() and is fed to groff. The pages are all built with this one head, so its values
// reappear in the expected title and name lines. body() cuts that shared start away, so that a
// table row states just what its own help text yields. The tests share nothing that changes and
// may run in any order.
const ManualPageHead kHead{QStringLiteral("jpegbatch"), QStringLiteral("resize photos"),
                           QStringLiteral("1.20"), QStringLiteral("2026-12-15")};

// The page without its title and name, which every page shares.
QString body(const QString &helpText)
{
    // When the name line is not found, indexOf() gives -1 and the page is compared whole; adding
    // the length to -1 would cut it at a meaningless place.
    const QString page = ManualPage(helpText, kHead);
    const QString nameLine = QStringLiteral("jpegbatch \\- resize photos\n");
    const qsizetype at = page.indexOf(nameLine);
    return at < 0 ? page : page.mid(at + nameLine.size());
}

} // namespace

class TestManualPage : public QObject {
    Q_OBJECT
private slots:
    void layoutBecomesRoff_data();
    void layoutBecomesRoff();
    void titleAndName();
    void everyOptionOfTheTableIsInHelpAndPage();
    void groffReadsThePage();
};

void TestManualPage::layoutBecomesRoff_data()
{
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("roff");

    QTest::newRow("Chinese heading") << QStringLiteral("用法：\n") << QStringLiteral(".SH 用法\n");
    // A plain heading loses its colon and is put in capitals. The next row keeps its case, because
    // --LONGEST would no longer be the option's name.
    QTest::newRow("English heading") << QStringLiteral("Other options:\n")
                                     << QStringLiteral(".SH OTHER OPTIONS\n");
    QTest::newRow("heading with an option") << QStringLiteral("Size rules (default --longest 800):\n")
                                            << QStringLiteral(".SH Size rules (default \\-\\-longest 800)\n");
    // A line ending in a comma flows into the next one, while a full stop at a line's end gives
    // .br and a blank line gives .PP.
    QTest::newRow("running text, paragraphs")
        << QStringLiteral("Numbers start at 0,\nin list order.\nNo photo is replaced.\n\n"
                          "Exit status 0.\n")
        << QStringLiteral("Numbers start at 0,\nin list order.\n.br\nNo photo is replaced.\n"
                          ".PP\nExit status 0.\n");
    QTest::newRow("Chinese sentences keep their lines")
        << QStringLiteral("序号从 0 起。\n不会覆盖原图。\n")
        << QStringLiteral("序号从 0 起。\n.br\n不会覆盖原图。\n");
    // Both descriptions start after 23 columns: 2 + 15 + 6 in the first line, 2 + 11 + 10 in the
    // second. In the row below, the long option ends at column 22, so one blank is left and the
    // shared column has to mark the split.
    QTest::newRow("option at the common column")
        << QStringLiteral("  -q, --quality Q      quality\n  --longest N          side\n")
        << QStringLiteral(".TP\n\\fB\\-q\\fR, \\fB\\-\\-quality\\fR \\fIQ\\fR\nquality\n"
                          ".TP\n\\fB\\-\\-longest\\fR \\fIN\\fR\nside\n");
    // One blank before the column: the option fills it.
    QTest::newRow("option longer than usual")
        << QStringLiteral("  --width N            a\n  --height N           b\n"
                          "  --width W --height H exact\n")
        << QStringLiteral(".TP\n\\fB\\-\\-width\\fR \\fIN\\fR\na\n"
                          ".TP\n\\fB\\-\\-height\\fR \\fIN\\fR\nb\n"
                          ".TP\n\\fB\\-\\-width\\fR \\fIW\\fR \\fB\\-\\-height\\fR \\fIH\\fR\nexact\n");
    // Chinese characters take two terminal columns each.
    QTest::newRow("wide characters in the option")
        << QStringLiteral("  -o, --output 目录    存放目录\n  --longest N          大者\n")
        << QStringLiteral(".TP\n\\fB\\-o\\fR, \\fB\\-\\-output\\fR \\fI目录\\fR\n存放目录\n"
                          ".TP\n\\fB\\-\\-longest\\fR \\fIN\\fR\n大者\n");
    // The second line is indented as far as the description, so it continues it. Its blanks must
    // go, since roff breaks the line at a leading blank.
    QTest::newRow("option continued below")
        << QStringLiteral("  --naming name        number and name,\n"
                          "                       as 0_a.JPG\n")
        << QStringLiteral(".TP\n\\fB\\-\\-naming\\fR \\fIname\\fR\nnumber and name,\nas 0_a.JPG\n");
    // The deeper line below makes the call an entry with a description. Without one, as with x in
    // the next row, the line stays a literal block.
    QTest::newRow("ways of calling in the first section")
        << QStringLiteral("Usage:\n  jpegbatch [FILE...]\n      Opens the window.\n")
        << QStringLiteral(".SH USAGE\n.TP\n\\fBjpegbatch\\fR \\fI[FILE...]\\fR\nOpens the window.\n");
    // Just the common indent of 2 is removed, so the line indented by 6 keeps 4 blanks.
    QTest::newRow("examples kept as written")
        << QStringLiteral("Usage:\n  x\n\nExamples:\n  jpegbatch -o out/ a.jpg\n"
                          "  find p -type d |\n      parallel x {}\n")
        << QStringLiteral(".SH USAGE\n.PP\n.RS 4\n.nf\nx\n.fi\n.RE\n.SH EXAMPLES\n"
                          ".PP\n.RS 4\n.nf\njpegbatch \\-o out/ a.jpg\nfind p \\-type d |\n"
                          "    parallel x {}\n.fi\n.RE\n");
    // A dot at the start of a line would be read as a request, hence the zero-width \& before it;
    // \e prints a backslash.
    QTest::newRow("backslash and a leading dot")
        << QStringLiteral(".jpg files, C:\\photos\n") << QStringLiteral("\\&.jpg files, C:\\ephotos\n");
}

void TestManualPage::layoutBecomesRoff()
{
    QFETCH(QString, help);
    QFETCH(QString, roff);
    QCOMPARE(body(help), roff);
}

void TestManualPage::titleAndName()
{
    // An empty help text still gives the complete head.
    QVERIFY(ManualPage(QString(), kHead)
                .startsWith(QStringLiteral(".TH JPEGBATCH 1 \"2026-12-15\" \"jpegbatch 1.20\" "
                                           "\"User Commands\"\n.ad l\n.nh\n.SH NAME\n"
                                           "jpegbatch \\- resize photos\n")));
}

void TestManualPage::everyOptionOfTheTableIsInHelpAndPage()
{
    const QString help = UsageText();
    const QString page = ManualPage(help, kHead);
    const QStringList names = OptionNames();
    // With an empty list the loop below would pass without checking anything.
    QVERIFY(names.contains(QStringLiteral("--quality")));
    // A copy, because replace() changes the name in place; the plain help text must therefore be
    // searched first.
    for (QString name : names) {
        QVERIFY2(help.contains(name), qPrintable(name));
        // An option the page lists, in bold.
        const QString listed = QStringLiteral("\\fB") + name.replace(u'-', QStringLiteral("\\-")) +
                               QStringLiteral("\\fR");
        // The closing \fR is part of the search, so a longer option that begins with this name
        // does not count.
        QVERIFY2(page.contains(QStringLiteral(".TP\n") + listed) ||
                     page.contains(u' ' + listed) || page.contains(QStringLiteral(", ") + listed),
                 qPrintable(name));
    }
}

void TestManualPage::groffReadsThePage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty())
        QSKIP("groff is not installed");
    QProcess groff;
    // -ww turns on all warnings and -z drops the formatted output, which leaves the complaints.
    groff.start(QStringLiteral("groff"), {"-K", "utf8", "-man", "-Tutf8", "-ww", "-z"});
    QVERIFY(groff.waitForStarted());
    groff.write(ManualPage(UsageText(), kHead).toUtf8());
    // groff reads to the end of its input and would otherwise wait until the timeout.
    groff.closeWriteChannel();
    QVERIFY(groff.waitForFinished(60000));
    QCOMPARE(groff.exitCode(), 0);
    // Warnings need not change the exit code, so stderr has to be empty as well.
    QCOMPARE(QString::fromLocal8Bit(groff.readAllStandardError()), QString());
}

// Provides an application object without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestManualPage)
#include "test_manual_page.moc"
