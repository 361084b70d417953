// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QTest>

using namespace app;

using Action = CommandLine::Action;

// Checks the command line parser from outside: an argument list goes into ParseCommandLine, and
// the fields of the CommandLine that comes back are compared, down to the exact wording of an
// error. A slot ending in _data fills a table, and Qt Test runs the slot of the same name once for
// each row. A column therefore has to be added in one and fetched in the other under the same name
// and type. The two slots without a table that follow the window tests check the help and version
// texts and the options the window does not offer. The tests share no state and can run in any
// order.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void usageErrors_data();
    void usageErrors();
    void windowAndInformation_data();
    void windowAndInformation();
    void helpNamesEveryOption();
    void optionsBeyondTheWindow();
    void optionsBeyondTheWindowErrors_data();
    void optionsBeyondTheWindowErrors();
};

namespace {

// Splits at blanks and drops empty parts, with no quoting. A row that needs an empty argument, or
// one with a blank in it, has to write out its QStringList.
QStringList args(const char *line)
{
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

void TestCommandLine::conversions_data()
{
    // Each row must stream its values in the order of these columns, with the same types.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<convert::SizeRule>("rule");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("output");
    // The rows below pin the numbers: 0 for name, 1 for date, 2 for custom.
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("custom");
    // 0 is what a line without -j leaves.
    QTest::addColumn<int>("workers");
    QTest::addColumn<QStringList>("inputs");

    // With LongerSide both numbers are the one given, here 800, which is also the default without
    // a size option.
    const convert::SizeRule start{convert::SizeMode::LongerSide, 800, 800};
    QTest::newRow("the window's defaults") << args("--convert -o out a.jpg") << start << 75 << "out"
                                           << 0 << "" << 0 << QStringList{"a.jpg"};
    QTest::newRow("the issue's example")
        << args("--convert --longest 800 --quality 75 --output out/ photos/") << start << 75
        << "out/" << 0 << "" << 0 << QStringList{"photos/"};
    // The same options with = instead of a blank; the value must not keep the sign.
    QTest::newRow("values after =") << args("--convert --longest=1024 --quality=90 --output=o x")
                                    << convert::SizeRule{convert::SizeMode::LongerSide, 1024, 1024}
                                    << 90 << "o" << 0 << "" << 0 << QStringList{"x"};
    // For OneSide the first number tells the side, 0 for width and 1 for height, and the second
    // holds the pixels.
    QTest::newRow("width") << args("--convert --width 640 -o o x")
                           << convert::SizeRule{convert::SizeMode::OneSide, 0, 640} << 75 << "o"
                           << 0 << "" << 0 << QStringList{"x"};
    QTest::newRow("height") << args("--convert --height 480 -o o x")
                            << convert::SizeRule{convert::SizeMode::OneSide, 1, 480} << 75 << "o"
                            << 0 << "" << 0 << QStringList{"x"};
    // The height is given first and still ends up second: the rule holds width, then height,
    // whatever the order typed.
    QTest::newRow("width and height fix both")
        << args("--convert --height 600 --width 800 -o o x")
        << convert::SizeRule{convert::SizeMode::ExactSize, 800, 600} << 75 << "o" << 0 << "" << 0
        << QStringList{"x"};
    QTest::newRow("percent") << args("--convert --percent 150 -o o x")
                             << convert::SizeRule{convert::SizeMode::Percent, 150, 150} << 75 << "o"
                             << 0 << "" << 0 << QStringList{"x"};
    // The upper end for pixels and the lower end for quality. The usage errors try 100000, one
    // step further.
    QTest::newRow("limits") << args("--convert --longest 99999 -q 0 -o o x")
                            << convert::SizeRule{convert::SizeMode::LongerSide, 99999, 99999} << 0
                            << "o" << 0 << "" << 0 << QStringList{"x"};
    // The upper ends of percent and quality; 1000 and 101 are refused below.
    QTest::newRow("percent limits") << args("--convert --percent 999 -q 100 -o o x")
                                    << convert::SizeRule{convert::SizeMode::Percent, 999, 999}
                                    << 100 << "o" << 0 << "" << 0 << QStringList{"x"};
    // Repeating one option is no conflict, the last value counts. Two different size rules are an
    // error instead.
    QTest::newRow("a later value wins")
        << args("--convert --longest 100 --longest 200 -q 10 -q 20 -o a -o b x")
        << convert::SizeRule{convert::SizeMode::LongerSide, 200, 200} << 20 << "b" << 0 << "" << 0
        << QStringList{"x"};
    QTest::newRow("date naming") << args("--convert --naming date -o o x") << start << 75 << "o"
                                 << 1 << "" << 0 << QStringList{"x"};
    // The text alone is enough: scheme 2 is expected without --naming custom.
    QTest::newRow("custom text sets the scheme")
        << args("--convert --custom trip -o o x") << start << 75 << "o" << 2 << "trip" << 0
        << QStringList{"x"};
    QTest::newRow("custom naming with its text")
        << args("--convert --naming custom --custom 假日 -o o x") << start << 75 << "o" << 2
        << QString::fromUtf8("假日") << 0 << QStringList{"x"};
    // An empty text that was given is accepted, while leaving out --custom is an error. Written
    // out as a list because args() would drop the empty argument.
    QTest::newRow("custom naming, empty text")
        << QStringList{"--convert", "--naming", "custom", "--custom", "", "-o", "o", "x"} << start
        << 75 << "o" << 2 << "" << 0 << QStringList{"x"};
    QTest::newRow("name naming") << args("--convert --naming name -o o x") << start << 75 << "o"
                                 << 0 << "" << 0 << QStringList{"x"};
    QTest::newRow("jobs") << args("--convert -j 1 -o o x") << start << 75 << "o" << 0 << "" << 1
                          << QStringList{"x"};
    // Inputs may stand before, between and after the options, and keep the order typed.
    QTest::newRow("inputs among the options, in order")
        << args("a.jpg --convert b -o o c.JPEG") << start << 75 << "o" << 0 << "" << 0
        << QStringList{"a.jpg", "b", "c.JPEG"};
    // After -- even words that look like options, and the lone dash, are inputs.
    QTest::newRow("-- ends the options")
        << args("--convert -o o -- --longest -x -") << start << 75 << "o" << 0 << "" << 0
        << QStringList{"--longest", "-x", "-"};
    QTest::newRow("a lone dash is an input")
        << args("--convert -o o -") << start << 75 << "o" << 0 << "" << 0 << QStringList{"-"};
    // An option that takes a value takes the next argument whatever it looks like, so --longest is
    // the folder here and x the input.
    QTest::newRow("an output that looks like an option")
        << args("--convert -o --longest x") << start << 75 << "--longest" << 0 << "" << 0
        << QStringList{"x"};
}

void TestCommandLine::conversions()
{
    QFETCH(QStringList, arguments);
    QFETCH(convert::SizeRule, rule);
    QFETCH(int, quality);
    QFETCH(QString, output);
    QFETCH(int, scheme);
    QFETCH(QString, custom);
    QFETCH(int, workers);
    QFETCH(QStringList, inputs);

    const CommandLine line = ParseCommandLine(arguments);
    // Compared first: a failed QCOMPARE ends the test, so the parser's own message shows up in the
    // log instead of some later mismatch.
    QCOMPARE(line.error, QString());
    QCOMPARE(line.action, Action::Convert);
    QCOMPARE(line.rule, rule);
    QCOMPARE(line.quality, quality);
    QCOMPARE(line.outputFolder, output);
    QCOMPARE(line.scheme, scheme);
    QCOMPARE(line.customText, custom);
    QCOMPARE(line.workers, workers);
    QCOMPARE(line.inputs, inputs);
}

void TestCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // Expected true in one row alone: an unknown option with a single dash on a line that has
    // neither --convert nor --version.
    QTest::addColumn<bool>("mayBeQtOption");

    // `mayBeQt` defaults to false, so a row names it just where it differs.
    const auto row = [](const char *name, const QStringList &arguments, const char *error,
                        bool mayBeQt = false) {
        QTest::newRow(name) << arguments << QString::fromUtf8(error) << mayBeQt;
    };
    row("unknown long option", args("--convert --size 800 -o o x"), "未知的选项“--size”");
    row("unknown short option while converting", args("--convert -x -o o x"), "未知的选项“-x”");
    // The parser does not know -platform, but Qt does; the flag lets the caller tell this from a
    // plain mistake.
    row("unknown short option for the window", args("-platform offscreen a.jpg"),
        "未知的选项“-platform”", true);
    // The fault comes before --version and wins. Compare "help before a fault", where the order is
    // the other way round.
    row("unknown short option before --version", args("-style x --version"), "未知的选项“-style”");
    // --longest is the last word, so there is nothing left to take as its value.
    row("missing value", args("--convert -o o x --longest"), "选项 --longest 后面缺少它的值");
    row("value on a flag", args("--convert=yes -o o x"), "选项 --convert 不带值");
    row("zero pixels", args("--convert --longest 0 -o o x"),
        "--longest 需要 1 到 99999 之间的整数，而不是“0”");
    row("too many pixels", args("--convert --width 100000 -o o x"),
        "--width 需要 1 到 99999 之间的整数，而不是“100000”");
    // The value has two capital letters O where zeros belong.
    row("not a number", args("--convert --height 8OO -o o x"),
        "--height 需要 1 到 99999 之间的整数，而不是“8OO”");
    // A sign is refused even when the number behind it is within the range.
    row("a sign", args("--convert --longest +800 -o o x"),
        "--longest 需要 1 到 99999 之间的整数，而不是“+800”");
    row("percent beyond 999", args("--convert --percent 1000 -o o x"),
        "--percent 需要 1 到 999 之间的整数，而不是“1000”");
    // The message repeats the option as typed, -q here and --quality in the next row.
    row("quality beyond 100", args("--convert -q 101 -o o x"),
        "-q 需要 0 到 100 之间的整数，而不是“101”");
    // -5 is taken as the value and fails the range; it is not reported as an unknown option.
    row("negative quality", args("--convert --quality -5 -o o x"),
        "--quality 需要 0 到 100 之间的整数，而不是“-5”");
    // The 0 that stands for no -j in the conversions cannot be asked for by name.
    row("no jobs", args("--convert --jobs 0 -o o x"), "--jobs 需要 1 到 256 之间的整数，而不是“0”");
    row("two rules", args("--convert --longest 800 --percent 50 -o o x"),
        "尺寸规则只能选一种：--longest、--width 和/或 --height、--percent、--fit");
    // --width joins with --height but not with another rule.
    row("longest and width", args("--convert --longest 800 --width 50 -o o x"),
        "尺寸规则只能选一种：--longest、--width 和/或 --height、--percent、--fit");
    row("unknown scheme", args("--convert --naming number -o o x"),
        "--naming 只能是 name、date 或 custom，而不是“number”");
    // --custom sets the scheme when it stands alone, but does not override another scheme that was
    // named.
    row("custom text with another scheme", args("--convert --naming date --custom a -o o x"),
        "--custom 只能与 --naming custom 一起使用");
    // The window's empty custom field; on the command line a forgotten text.
    row("custom naming without its text", args("--convert --naming custom -o o x"),
        "--naming custom 需要用 --custom 给出文字");
    row("forbidden character", QStringList{"--convert", "--custom", "a/b", "-o", "o", "x"},
        "--custom 的文字最多 250 个字符，且不能含有 \\ / : * < > ? \" | 或控制字符");
    // The tab is a control character. The list is written out, though args() would also keep a
    // tab.
    row("control character", QStringList{"--convert", "--custom", "a\tb", "-o", "o", "x"},
        "--custom 的文字最多 250 个字符，且不能含有 \\ / : * < > ? \" | 或控制字符");
    // 251 characters, one more than the message allows.
    row("custom text too long",
        QStringList{"--convert", "--custom", QString(251, u'a'), "-o", "o", "x"},
        "--custom 的文字最多 250 个字符，且不能含有 \\ / : * < > ? \" | 或控制字符");
    // An empty value was given, so the message differs from that for a missing one.
    row("empty output", QStringList{"--convert", "-o", "", "x"}, "-o 需要一个目录");
    // The output folder has no default, so a conversion without it is an error.
    row("no output", args("--convert photos/"), "请用 --output 指定新图片的存放目录");
    row("no inputs", args("--convert -o out"), "请给出要转换的文件或目录");
    // Conversion options do not switch to converting by themselves; without --convert the line is
    // refused and the option named.
    row("options without --convert", args("--longest 800 photos/"),
        "--longest 只能与 --convert 一起使用");
    row("output without --convert", args("a.jpg -o out"), "-o 只能与 --convert 一起使用");
}

void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(bool, mayBeQtOption);

    const CommandLine line = ParseCommandLine(arguments);
    // An error text alone is not enough, the action has to say UsageError too.
    QCOMPARE(line.action, Action::UsageError);
    QCOMPARE(line.error, error);
    QCOMPARE(line.mayBeQtOption, mayBeQtOption);
}

void TestCommandLine::windowAndInformation_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("inputs");

    // An empty line is no error: it opens the window with nothing in it.
    QTest::newRow("nothing") << QStringList() << Action::OpenWindow << QStringList();
    QTest::newRow("files and folders for the window")
        << args("a.jpg photos b.JPG") << Action::OpenWindow
        << QStringList{"a.jpg", "photos", "b.JPG"};
    // The part before the colon must not be read as the scheme of a URL.
    QTest::newRow("a path with a colon") << QStringList{"holiday:beach.jpg"} << Action::OpenWindow
                                         << QStringList{"holiday:beach.jpg"};
    QTest::newRow("help") << args("--help") << Action::ShowHelp << QStringList();
    // Help is given although this conversion has neither output nor inputs, which would be errors
    // otherwise.
    QTest::newRow("-h while converting")
        << args("--convert --longest 5 -h") << Action::ShowHelp << QStringList();
    // --help is met first, so the unknown option behind it is not reported.
    QTest::newRow("help before a fault")
        << args("--help --bogus") << Action::ShowHelp << QStringList();
    QTest::newRow("version") << args("--version") << Action::ShowVersion << QStringList();
    // Behind -- the word is a file name, and the window opens with it.
    QTest::newRow("--help after -- is a file")
        << args("-- --help") << Action::OpenWindow << QStringList{"--help"};
}

void TestCommandLine::windowAndInformation()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QStringList, inputs);

    const CommandLine line = ParseCommandLine(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.inputs, inputs);
    QCOMPARE(line.error, QString());
}

void TestCommandLine::helpNamesEveryOption()
{
    const QString help = UsageText();
    // The short options are looked up with their comma because "-o" alone would also be found
    // inside "--output", and "-h" inside "--help".
    for (const char *option :
         {"--convert",   "--longest",     "--width",       "--height",      "--percent",
          "--quality",   "--output",      "--naming",      "--custom",      "--jobs",
          "--help",      "--version",     "-q,",           "-o,",           "-j,",
          "-h,",         "--fit",         "--shrink-only", "--auto-orient", "--keep-metadata",
          "--keep-tree", "--progressive", "--optimize",    "--subsampling", "--dry-run",
          "--shard",     "--report",      "--name-template", "--keep-dates"})
        QVERIFY2(help.contains(QLatin1StringView(option)), option);
    // Needs its own check: "--auto-orient" is not a part of this word, as just one dash stands
    // before "auto".
    QVERIFY(help.contains(QLatin1StringView("--no-auto-orient")));
    // Examples, and what the exit statuses mean.
    QVERIFY(help.contains(
        QStringLiteral("jpegbatch --convert --longest 800 --quality 75 --output out/ photos/")));
    QVERIFY(help.contains(QStringLiteral("退出状态：0")));
    // The whole text including the line break is compared, so this line changes along with the
    // version number.
    QCOMPARE(VersionText(), QStringLiteral("jpegbatch 1.20\n"));
}

void TestCommandLine::optionsBeyondTheWindow()
{
    // Off by default: one command gives what the window gives.
    const CommandLine plain = ParseCommandLine(args("--convert -o o x"));
    QCOMPARE(plain.options, convert::PhotoOptions());
    QVERIFY(!plain.keepTree && !plain.dryRun && plain.reportFile.isEmpty());
    // A line without --shard counts as part 1 of 1.
    QCOMPARE(plain.shardIndex, 1);
    QCOMPARE(plain.shardCount, 1);

    // All the switches on one line, which also shows that they do not exclude each other.
    const CommandLine line = ParseCommandLine(
        args("--convert --fit 800x600 --shrink-only --auto-orient --keep-metadata --keep-tree "
             "--progressive --optimize --subsampling 422 --dry-run --shard 2/3 --report r.json "
             "-o o x"));
    QCOMPARE(line.error, QString());
    QCOMPARE(line.action, Action::Convert);
    // The fourth member is set by --shrink-only. The brackets around the rule are needed because
    // the macro would otherwise split it at its commas.
    QCOMPARE(line.rule, (convert::SizeRule{convert::SizeMode::FitBox, 800, 600, true}));
    QVERIFY(line.options.autoOrient && line.options.keepMetadata);
    QVERIFY(line.options.jpeg.progressive && line.options.jpeg.optimize);
    QCOMPARE(line.options.jpeg.chroma, imaging::JpegWriteOptions::Chroma::Half422);
    QVERIFY(line.keepTree && line.dryRun);
    QCOMPARE(line.shardIndex, 2);
    QCOMPARE(line.shardCount, 3);
    QCOMPARE(line.reportFile, QStringLiteral("r.json"));

    // The capital X is accepted too, and 1 and 99999 are the ends of the range. Without
    // --shrink-only the fourth member keeps its default.
    QCOMPARE(ParseCommandLine(args("--convert --fit=1X99999 -o o x")).rule,
             (convert::SizeRule{convert::SizeMode::FitBox, 1, 99999}));
    QCOMPARE(ParseCommandLine(args("--convert --subsampling 444 -o o x")).options.jpeg.chroma,
             imaging::JpegWriteOptions::Chroma::Full444);
    // The smallest division allowed, the same as giving no --shard.
    QCOMPARE(ParseCommandLine(args("--convert --shard 1/1 -o o x")).shardCount, 1);

    // The template is kept as typed, its fields not yet filled in, and --custom goes with it
    // without --naming custom.
    const CommandLine named =
        ParseCommandLine(args("--convert --name-template {custom}_{taken} --custom trip "
                              "--keep-dates -o o x"));
    QCOMPARE(named.error, QString());
    QCOMPARE(named.nameTemplate, QStringLiteral("{custom}_{taken}"));
    QCOMPARE(named.customText, QStringLiteral("trip"));
    QVERIFY(named.options.keepDates);
    // Upright unless asked otherwise; the last of the two words counts.
    QVERIFY(plain.options.autoOrient);
    QVERIFY(!ParseCommandLine(args("--convert --no-auto-orient -o o x")).options.autoOrient);
    QVERIFY(ParseCommandLine(args("--convert --no-auto-orient --auto-orient -o o x"))
                .options.autoOrient);
    // The index from the scheduler, when the run starts.
    const CommandLine automatic = ParseCommandLine(args("--convert --shard auto/200 -o o x"));
    QCOMPARE(automatic.action, Action::Convert);
    // 0 marks an index still to be found. It cannot be mistaken for a typed one, since those start
    // at 1 and 0/3 is refused.
    QCOMPARE(automatic.shardIndex, 0);
    QCOMPARE(automatic.shardCount, 200);
}

void TestCommandLine::optionsBeyondTheWindowErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    // `line` is split by args(), so these rows cannot hold an empty argument or one with a blank.
    const auto row = [](const char *name, const char *line, const QString &error) {
        QTest::newRow(name) << args(line) << error;
    };
    // %1 takes the value as typed, so each row repeats just the faulty part.
    const QString box =
        QString::fromUtf8("--fit 需要“宽x高”，两者都是 1 到 99999 之间的整数，而不是“%1”");
    row("fit without a height", "--convert --fit 800 -o o x", box.arg("800"));
    row("fit with a zero side", "--convert --fit 0x600 -o o x", box.arg("0x600"));
    // The sign is refused for the second number as well, as it is for --longest.
    row("fit with a sign", "--convert --fit 800x-600 -o o x", box.arg("800x-600"));
    row("fit and longest", "--convert --fit 800x600 --longest 800 -o o x",
        "尺寸规则只能选一种：--longest、--width 和/或 --height、--percent、--fit");
    // 411 is a well-known subsampling, but not one of the three accepted here.
    row("unknown subsampling", "--convert --subsampling 411 -o o x",
        "--subsampling 只能是 444、422 或 420，而不是“411”");
    const QString shard = QString::fromUtf8("--shard 需要“I/N”（1 ≤ I ≤ N）或“auto/N”，而不是“%1”");
    // The index may equal the count but not exceed it, so 4/3 fails where 3/3 would fit the rule
    // in the message.
    row("shard beyond its count", "--convert --shard 4/3 -o o x", shard.arg("4/3"));
    row("shard zero", "--convert --shard 0/3 -o o x", shard.arg("0/3"));
    row("shard without a count", "--convert --shard 2 -o o x", shard.arg("2"));
    row("auto shard without a count", "--convert --shard auto -o o x", shard.arg("auto"));
    // The word auto replaces the index alone; the count still has to be at least 1.
    row("auto shard with a zero count", "--convert --shard auto/0 -o o x", shard.arg("auto/0"));
    // The word must be in small letters, unlike the x of --fit.
    row("auto in capitals", "--convert --shard AUTO/4 -o o x", shard.arg("AUTO/4"));
    row("flag with a value", "--convert --dry-run=yes -o o x", "选项 --dry-run 不带值");
    // %1 is the template as typed and %2 the part at fault. The two-argument arg() fills both in
    // one pass.
    const QString badTemplate = QString::fromUtf8(
        "--name-template 的模板“%1”有误（%2）：只能含 {n} {name} {ext} {date} {taken} {w} {h} "
        "{custom} 和文件名可用的字符");
    row("template with an unknown field", "--convert --name-template {name}_{size} -o o x",
        badTemplate.arg("{name}_{size}", "{size}"));
    // A template makes a file name, so a path separator is reported as the part at fault.
    row("template with a separator", "--convert --name-template=a/{n} -o o x",
        badTemplate.arg("a/{n}", "/"));
    // The form with = passes an empty value without an empty argument, which args() would drop.
    // The part at fault is then given as {}.
    row("empty template", "--convert --name-template= -o o x", badTemplate.arg("", "{}"));
    // Both would decide the names, so they exclude each other; --custom may accompany a template.
    row("template and scheme", "--convert --name-template {n} --naming date -o o x",
        QString::fromUtf8("--name-template 不能与 --naming 一起使用"));
    row("options beyond the window need --convert", "--auto-orient photos/",
        "--auto-orient 只能与 --convert 一起使用");
}

void TestCommandLine::optionsBeyondTheWindowErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CommandLine line = ParseCommandLine(arguments);
    // mayBeQtOption is not looked at here; the usageErrors table covers it.
    QCOMPARE(line.action, Action::UsageError);
    QCOMPARE(line.error, error);
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
