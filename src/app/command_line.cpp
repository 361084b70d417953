// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QCoreApplication>
#include <QPoint>
#include <QRegularExpression>
#include <QSize>

#include <algorithm>
#include <optional>

namespace app {

namespace {

// Turns the program's argument list into a CommandLine that says whether to convert, show help or
// the version, or report a usage error, and supplies the help text, the version line and the list
// of long option names. One table describes the options; the lookups search it and the parser then
// switches on the option found. The small readers above the parser turn a value into a number,
// box, byte count, size or shard, and return nothing when the text does not fit, which the parser
// turns into a translated message. Parsing has two stages: a loop that collects options in any
// order, then checks on how they combine.
enum class Option {
    Convert,
    Longest,
    Width,
    Height,
    Percent,
    Quality,
    Output,
    Naming,
    Custom,
    Jobs,
    Fit,
    ShrinkOnly,
    AutoOrient,
    NoAutoOrient,
    KeepMetadata,
    KeepTree,
    Progressive,
    Optimize,
    Subsampling,
    DryRun,
    Shard,
    Report,
    NameTemplate,
    KeepDates,
    MaxBytes,
    Format,
    Inputs,
    Also,
    StripGps,
    Help,
    Version
};

// One row of the option table. takesValue decides whether the parser consumes a value for the
// option, and also whether "--name=value" is accepted for it.
struct OptionEntry {
    Option option;
    QLatin1StringView longName;
    char shortName; // 0: none
    bool takesValue;
};

// Each option needs a row here, an enumerator in Option and a case in the switch of
// ParseCommandLine. The lookups do not depend on the order of the rows, but OptionNames returns
// the names in this order.
constexpr OptionEntry kOptions[] = {
    {Option::Convert, QLatin1StringView("convert"), 0, false},
    {Option::Longest, QLatin1StringView("longest"), 0, true},
    {Option::Width, QLatin1StringView("width"), 0, true},
    {Option::Height, QLatin1StringView("height"), 0, true},
    {Option::Percent, QLatin1StringView("percent"), 0, true},
    {Option::Quality, QLatin1StringView("quality"), 'q', true},
    {Option::Output, QLatin1StringView("output"), 'o', true},
    {Option::Naming, QLatin1StringView("naming"), 0, true},
    {Option::Custom, QLatin1StringView("custom"), 0, true},
    {Option::Jobs, QLatin1StringView("jobs"), 'j', true},
    {Option::Fit, QLatin1StringView("fit"), 0, true},
    {Option::ShrinkOnly, QLatin1StringView("shrink-only"), 0, false},
    {Option::AutoOrient, QLatin1StringView("auto-orient"), 0, false},
    {Option::NoAutoOrient, QLatin1StringView("no-auto-orient"), 0, false},
    {Option::KeepMetadata, QLatin1StringView("keep-metadata"), 0, false},
    {Option::KeepTree, QLatin1StringView("keep-tree"), 0, false},
    {Option::Progressive, QLatin1StringView("progressive"), 0, false},
    {Option::Optimize, QLatin1StringView("optimize"), 0, false},
    {Option::Subsampling, QLatin1StringView("subsampling"), 0, true},
    {Option::DryRun, QLatin1StringView("dry-run"), 0, false},
    {Option::Shard, QLatin1StringView("shard"), 0, true},
    {Option::Report, QLatin1StringView("report"), 0, true},
    {Option::NameTemplate, QLatin1StringView("name-template"), 0, true},
    {Option::KeepDates, QLatin1StringView("keep-dates"), 0, false},
    {Option::MaxBytes, QLatin1StringView("max-bytes"), 0, true},
    {Option::Format, QLatin1StringView("format"), 0, true},
    {Option::Inputs, QLatin1StringView("inputs"), 0, true},
    {Option::Also, QLatin1StringView("also"), 0, true},
    {Option::StripGps, QLatin1StringView("strip-gps"), 0, false},
    {Option::Help, QLatin1StringView("help"), 'h', false},
    {Option::Version, QLatin1StringView("version"), 0, false},
};

// The match is exact and case-sensitive, with no abbreviations: "quality" is found, while "qual"
// and "Quality" give null. The name comes without its dashes and without any "=value". The pointer
// refers to the static table, so the caller does not own it.
const OptionEntry *findLong(QStringView name)
{
    for (const OptionEntry &entry : kOptions) {
        if (name == entry.longName)
            return &entry;
    }
    return nullptr;
}

// Only a name of exactly one character can match, so short options cannot be bundled or joined to
// their value: "-q80" arrives here as "q80" and gives null.
const OptionEntry *findShort(QStringView name)
{
    if (name.size() != 1)
        return nullptr;
    for (const OptionEntry &entry : kOptions) {
        // Rows without a short name hold 0 and have to be skipped, or a name made of the null
        // character would match the first of them.
        if (entry.shortName != 0 && name.at(0) == QLatin1Char(entry.shortName))
            return &entry;
    }
    return nullptr;
}

// A whole number in plain ASCII digits within the limits.
std::optional<int> readNumber(const QString &text, int minimum, int maximum)
{
    // Nine digits at most keep the sum below within int: 999999999 is less than 2147483647.
    // Leading zeros count towards the nine, and an empty text is refused, so "--width=" fails
    // here.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        // Comparing with '0' and '9' directly keeps out signs, spaces and the digits of other
        // scripts, which a general digit test would let through.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // Both limits are inclusive. With 1 to 256, "256" is accepted and "0" or "257" is not.
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// The limits of the window's spin fields and quality slider.
struct Range {
    int minimum;
    int maximum;
};
constexpr Range kPixels{convert::kSpinEdit1.minimum, convert::kSpinEdit1.maximum};
constexpr Range kPercent{convert::kSpinEdit3.minimum, convert::kSpinEdit3.maximum};
constexpr Range kQuality{0, 100};
// Starts at 1, so "--jobs 0" is an error and not a way to ask for the default.
constexpr Range kWorkers{1, 256};

// Tells whether an argument asks for something that is answered in the terminal. The form
// "--convert=..." counts too, although the parser refuses a value for that option, because the
// user's intent to convert is plain. Only the handling of unknown single-dash options uses this.
bool isTerminalOption(const QString &argument)
{
    return argument == QLatin1StringView("--convert") || argument == QLatin1StringView("--help") ||
           argument == QLatin1StringView("-h") || argument == QLatin1StringView("--version") ||
           argument.startsWith(QLatin1StringView("--convert="));
}

// Writes scheme only when it returns true; for an unknown name the caller's value is left as it
// was. The names are matched exactly, in lower case.
bool isKnownSchemeName(const QString &name, int &scheme)
{
    if (name == QLatin1StringView("name"))
        scheme = convert::SchemeNumberAndName;
    else if (name == QLatin1StringView("date"))
        scheme = convert::SchemeNumberAndDate;
    else if (name == QLatin1StringView("custom"))
        scheme = convert::SchemeCustomAndNumber;
    else
        return false;
    return true;
}

// An empty text passes, which is what lets --custom "" through. The length is counted in UTF-16
// units, as QString does, so a character outside the basic plane counts as two.
bool isUsableCustomText(const QString &text)
{
    if (text.size() > convert::kCustomTextMaxLength)
        return false;
    for (const QChar c : text) {
        if (convert::IsForbiddenNameChar(c) || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// "800x600" (or with "X" or "×"): two whole numbers within the range.
std::optional<QSize> readBox(const QString &text, Range range)
{
    // Splits at the first separator, which is one UTF-16 unit in each of its three forms, so x + 1
    // is the start of the height. "800x600" gives x = 3, then "800" and "600". With "1x2x3" the
    // second part is "2x3", which readNumber refuses, as it does the empty part in "800x".
    const qsizetype x = text.indexOf(QRegularExpression(QStringLiteral("[xX×]")));
    if (x < 0)
        return std::nullopt;
    const auto width = readNumber(text.left(x), range.minimum, range.maximum);
    const auto height = readNumber(text.mid(x + 1), range.minimum, range.maximum);
    if (!width || !height)
        return std::nullopt;
    return QSize(*width, *height);
}

// "500000", "500K" or "2M" (K = 1024 bytes), at least 1 byte and at most
// 1 TiB.
std::optional<qint64> readByteCount(const QString &text)
{
    // unit doubles as the mark that a suffix was found: it stays 1 for a plain number, and only a
    // larger unit makes the last character be cut off. "2M" becomes "2" times 1048576, or 2097152
    // bytes. "K" alone leaves no digits and is refused.
    qint64 unit = 1;
    QString digits = text;
    if (text.endsWith(u'K') || text.endsWith(u'k'))
        unit = 1024;
    else if (text.endsWith(u'M') || text.endsWith(u'm'))
        unit = 1024 * 1024;
    if (unit > 1)
        digits.chop(1);
    const auto number = readNumber(digits, 1, 999999999);
    // The product is formed in 64 bits, since in int even "2048M" would overflow. The largest
    // possible one, 999999999 times 1048576, fits easily. "1048576M" is exactly the limit and is
    // accepted; "1048577M" is not.
    if (!number || qint64(*number) * unit > (qint64(1) << 40))
        return std::nullopt;
    return qint64(*number) * unit;
}

// A further size, "SIZE:SUFFIX": SIZE in the size options' terms ("800"
// longest side, "w800" width, "h600" height, "800x600" both, "50%",
// "fit800x600"), SUFFIX plain file-name text (it may be empty).
std::optional<convert::PhotoOptions::FurtherSize> readFurtherSize(const QString &text)
{
    // The first colon separates the two parts. It is required even when the suffix is empty:
    // "400:" is valid, "400" is not.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString size = text.left(colon);
    const QString suffix = text.mid(colon + 1);
    // Braces are refused here in addition to what isUsableCustomText refuses, because name
    // templates use them to mark their fields.
    for (const QChar c : suffix) {
        if (convert::IsForbiddenNameChar(c) || c.category() == QChar::Other_Control ||
            c == u'{' || c == u'}')
            return std::nullopt;
    }
    using namespace convert;
    // Stays empty if the size cannot be read. The first form that matches by prefix or by "%"
    // decides, and a bad number there does not fall through to later forms: "w800x600" is tried
    // only as a width and is refused. The bare forms come last; "800" has no separator, so readBox
    // gives nothing and it is read as the longest side.
    std::optional<SizeRule> rule;
    if (size.startsWith(QLatin1StringView("fit"))) {
        if (const auto box = readBox(size.mid(3), kPixels))
            rule = SizeRule{SizeMode::FitBox, box->width(), box->height()};
    } else if (size.endsWith(u'%')) {
        // The percentage goes into both fields of the rule, as it does for --percent: "50%" gives
        // 50 and 50.
        if (const auto percent = readNumber(size.chopped(1), kPercent.minimum, kPercent.maximum))
            rule = SizeRule{SizeMode::Percent, *percent, *percent};
    } else if (size.startsWith(u'w')) {
        if (const auto width = readNumber(size.mid(1), kPixels.minimum, kPixels.maximum))
            rule = SizeRule{SizeMode::OneSide, kSideWidth, *width};
    } else if (size.startsWith(u'h')) {
        if (const auto height = readNumber(size.mid(1), kPixels.minimum, kPixels.maximum))
            rule = SizeRule{SizeMode::OneSide, kSideHeight, *height};
    } else if (const auto box = readBox(size, kPixels)) {
        rule = SizeRule{SizeMode::ExactSize, box->width(), box->height()};
    } else if (const auto longest = readNumber(size, kPixels.minimum, kPixels.maximum)) {
        rule = SizeRule{SizeMode::LongerSide, *longest, *longest};
    }
    if (!rule)
        return std::nullopt;
    // NeverEnlarge is not set here, since --shrink-only may still follow on the command line;
    // ParseCommandLine sets it once all arguments are read.
    return PhotoOptions::FurtherSize{*rule, suffix};
}

// "I/N" with 1 <= I <= N, or "auto/N" (I 0: the scheduler's).
std::optional<QPoint> readShard(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // The count is read first because it is the upper limit for the index: "4/4" is accepted and
    // "5/4" is not.
    const auto count = readNumber(text.mid(slash + 1), 1, 100000);
    if (!count)
        return std::nullopt;
    if (QStringView(text).left(slash) == QLatin1StringView("auto"))
        return QPoint(0, *count);
    // The lower limit of 1 keeps index 0 free to mean "auto": "2/4" gives (2, 4), "auto/4" gives
    // (0, 4), and "0/4" is refused.
    const auto index = readNumber(text.left(slash), 1, *count);
    if (!index)
        return std::nullopt;
    return QPoint(*index, *count);
}

// Starts from a fresh CommandLine, so an error result carries none of the inputs or options read
// before the mistake.
CommandLine usageError(const QString &text)
{
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.error = text;
    return result;
}

} // namespace

// Expects the arguments without the program name, since any entry that does not look like an
// option becomes an input. The first error found ends the parsing. Where a single-valued option is
// repeated the last one counts, while --also adds an entry each time.
CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    bool convertGiven = false;
    QString firstConversionOption; // as written, for the message without --convert
    // These stay optional until the loop is over, because the later checks need to know whether an
    // option was given at all, which a default value in the result could not tell them.
    std::optional<int> longest, width, height, percent, naming;
    std::optional<QSize> fit;
    bool shrinkOnly = false;
    std::optional<QString> custom;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" and everything after "--" are inputs, so a file whose name starts with a dash
        // can be given as "-- -a.jpg". An option's value never gets here, because the step that
        // reads it moves i past it.
        if (optionsEnded || argument == u'-' || !argument.startsWith(u'-')) {
            result.inputs.append(argument);
            continue;
        }
        if (argument == QLatin1StringView("--")) {
            optionsEnded = true;
            continue;
        }

        const bool isLong = argument.startsWith(QLatin1StringView("--"));
        QString name = argument.mid(isLong ? 2 : 1);
        std::optional<QString> inlineValue;
        // Only long options take "=value", split at the first equals sign: "--custom=a=b" gives
        // the name "custom" and the value "a=b". An empty value, as in "--output=", still counts
        // as given, so the next argument is not taken in its place.
        if (const qsizetype equals = name.indexOf(u'='); isLong && equals >= 0) {
            inlineValue = name.mid(equals + 1);
            name.truncate(equals);
        }
        const OptionEntry *entry = isLong ? findLong(name) : findShort(name);
        // The option as the messages show it, without its value: "--quality=999" is reported as
        // "--quality", and "-q" stays "-q".
        const QString written = isLong ? QStringLiteral("--") + name : argument;
        if (!entry) {
            CommandLine error = usageError(
                QCoreApplication::translate("CommandLine", "未知的选项“%1”").arg(written));
            // An unknown single-dash argument could be one of Qt's own, such as "-platform", so
            // the error is marked for the caller to decide. The mark is not set when a terminal
            // option appears anywhere before "--". "-platform x" is marked and "-platform x
            // --convert" is not, but in "-platform -- --convert" the last word is a file name, so
            // the mark is set.
            if (!isLong) {
                const qsizetype end = arguments.indexOf(QStringLiteral("--"));
                const bool forTerminal = std::any_of(
                    arguments.begin(), end < 0 ? arguments.end() : arguments.begin() + end,
                    isTerminalOption);
                error.mayBeQtOption = !forTerminal;
            }
            return error;
        }

        QString value;
        if (entry->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                // Advancing i makes the loop skip the value. The next argument is taken whatever
                // it looks like, so a value may begin with a dash.
                value = arguments.at(++i);
            } else {
                return usageError(
                    QCoreApplication::translate("CommandLine", "选项 %1 后面缺少它的值")
                        .arg(written));
            }
        } else if (inlineValue) {
            return usageError(
                QCoreApplication::translate("CommandLine", "选项 %1 不带值").arg(written));
        }

        const auto number = [&](Range range) {
            return readNumber(value, range.minimum, range.maximum);
        };
        // The user's text is filled in last. Chained arg() calls replace the lowest remaining
        // place marker, so a "%2" typed by the user would otherwise be filled by the next number.
        const auto badNumber = [&](Range range) {
            return usageError(QCoreApplication::translate("CommandLine",
                                                          "%1 需要 %2 到 %3 之间的整数，而不是“%4”")
                                  .arg(written)
                                  .arg(range.minimum)
                                  .arg(range.maximum)
                                  .arg(value));
        };
        // Overwrites the slot even when the number is bad, which does no harm because each caller
        // then returns the error.
        const auto numberFor = [&](std::optional<int> &slot, Range range) {
            slot = number(range);
            return slot.has_value();
        };

        // Only the first such option is kept, for the message given when --convert is absent. It
        // cannot be refused at this point, since --convert may come later.
        if (entry->option != Option::Convert && entry->option != Option::Help &&
            entry->option != Option::Version && firstConversionOption.isEmpty())
            firstConversionOption = written;

        switch (entry->option) {
        case Option::Help:
            // Help and version discard what was read so far and end the parsing at once. Arguments
            // after them are not examined, so "--help --bogus" shows the help, while "--bogus
            // --help" is an error because the unknown option is met first.
            result = {};
            result.action = CommandLine::Action::ShowHelp;
            return result;
        case Option::Version:
            result = {};
            result.action = CommandLine::Action::ShowVersion;
            return result;
        case Option::Convert:
            convertGiven = true;
            break;
        case Option::Longest:
            if (!numberFor(longest, kPixels))
                return badNumber(kPixels);
            break;
        case Option::Width:
            if (!numberFor(width, kPixels))
                return badNumber(kPixels);
            break;
        case Option::Height:
            if (!numberFor(height, kPixels))
                return badNumber(kPixels);
            break;
        case Option::Percent:
            if (!numberFor(percent, kPercent))
                return badNumber(kPercent);
            break;
        case Option::Quality: {
            const std::optional<int> quality = number(kQuality);
            if (!quality)
                return badNumber(kQuality);
            result.quality = *quality;
            break;
        }
        case Option::Jobs: {
            const std::optional<int> workers = number(kWorkers);
            if (!workers)
                return badNumber(kWorkers);
            result.workers = *workers;
            break;
        }
        case Option::Fit:
            fit = readBox(value, kPixels);
            if (!fit)
                return usageError(
                    QCoreApplication::translate(
                        "CommandLine", "%1 需要“宽x高”，两者都是 %2 到 %3 之间的整数，而不是“%4”")
                        .arg(written)
                        .arg(kPixels.minimum)
                        .arg(kPixels.maximum)
                        .arg(value));
            break;
        case Option::ShrinkOnly:
            shrinkOnly = true;
            break;
        case Option::AutoOrient:
            result.options.autoOrient = true;
            break;
        case Option::NoAutoOrient:
            result.options.autoOrient = false;
            break;
        case Option::KeepMetadata:
            result.options.keepMetadata = true;
            break;
        case Option::KeepTree:
            result.keepTree = true;
            break;
        case Option::Progressive:
            result.options.jpeg.progressive = true;
            break;
        case Option::Optimize:
            result.options.jpeg.optimize = true;
            break;
        case Option::Subsampling: {
            using Chroma = imaging::JpegWriteOptions::Chroma;
            if (value == QLatin1StringView("444"))
                result.options.jpeg.chroma = Chroma::Full444;
            else if (value == QLatin1StringView("422"))
                result.options.jpeg.chroma = Chroma::Half422;
            else if (value == QLatin1StringView("420"))
                result.options.jpeg.chroma = Chroma::Quarter420;
            else
                return usageError(QCoreApplication::translate(
                                      "CommandLine", "%1 只能是 444、422 或 420，而不是“%2”")
                                      .arg(written, value));
            break;
        }
        case Option::DryRun:
            result.dryRun = true;
            break;
        case Option::Shard: {
            const std::optional<QPoint> shard = readShard(value);
            if (!shard)
                return usageError(
                    QCoreApplication::translate("CommandLine",
                                                "%1 需要“I/N”（1 ≤ I ≤ N）或“auto/N”，而不是“%2”")
                        .arg(written, value));
            // Index 0 is passed on as it is for "auto/N"; nothing in the parser replaces it with a
            // real shard number.
            result.shardIndex = shard->x();
            result.shardCount = shard->y();
            break;
        }
        case Option::Report:
            if (value.isEmpty())
                return usageError(
                    QCoreApplication::translate("CommandLine", "%1 需要一个文件名").arg(written));
            result.reportFile = value;
            break;
        case Option::NameTemplate:
            // An empty template is refused separately, whatever TemplateFault says of it, because
            // an empty nameTemplate is how the later checks recognise that no template was given.
            if (const QString fault = convert::TemplateFault(value);
                value.isEmpty() || !fault.isEmpty())
                return usageError(
                    QCoreApplication::translate(
                        "CommandLine",
                        "%1 的模板“%2”有误（%3）：只能含 {n} {name} {ext} {date} {taken} {w} {h} "
                        "{custom} 和文件名可用的字符")
                        .arg(written, value, value.isEmpty() ? QStringLiteral("{}") : fault));
            result.nameTemplate = value;
            break;
        case Option::KeepDates:
            result.options.keepDates = true;
            break;
        case Option::StripGps:
            result.options.stripGps = true;
            break;
        case Option::MaxBytes: {
            const std::optional<qint64> bytes = readByteCount(value);
            if (!bytes)
                return usageError(QCoreApplication::translate(
                                      "CommandLine",
                                      "%1 需要字节数，可带 K 或 M（如 500K），而不是“%2”")
                                      .arg(written, value));
            result.options.maxBytes = *bytes;
            break;
        }
        case Option::Inputs: {
            // "jpeg", "all", or a comma-separated list of format names.
            static const QStringList kOthers{"png", "tiff", "webp", "heic", "avif"};
            // Both results are built anew for each --inputs, so a later one replaces an earlier
            // one. JPEG is kept as its own flag and must be named: "png" alone turns JPEG input
            // off, and "jpg, TIF" gives JPEG plus "tiff".
            QStringList others;
            bool jpeg = false;
            const QStringList names = value == QLatin1StringView("all")
                                          ? QStringList{"jpeg"} + kOthers
                                          : value.split(u',');
            for (QString name : names) {
                name = name.trimmed().toLower();
                if (name == u"jpg")
                    name = QStringLiteral("jpeg");
                else if (name == u"tif")
                    name = QStringLiteral("tiff");
                else if (name == u"heif")
                    name = QStringLiteral("heic");
                if (name == u"jpeg")
                    jpeg = true;
                else if (kOthers.contains(name) && !others.contains(name))
                    others.append(name);
                else
                    return usageError(QCoreApplication::translate(
                                          "CommandLine",
                                          "%1 只能是 jpeg、all 或由 jpeg、png、tiff、webp、heic、avif "
                                          "组成的逗号分隔列表，而不是“%2”")
                                          .arg(written, value));
            }
            result.jpegInputs = jpeg;
            result.otherInputs = others;
            break;
        }
        case Option::Also: {
            const auto further = readFurtherSize(value);
            if (!further)
                return usageError(
                    QCoreApplication::translate(
                        "CommandLine",
                        "%1 需要“尺寸:后缀”，尺寸如 400、w400、h300、800x600、50%、fit1920x1080，"
                        "后缀只能含文件名可用的字符，而不是“%2”")
                        .arg(written, value));
            result.options.also.append(*further);
            break;
        }
        // Matched exactly as written, unlike the names for --inputs: "jpg" and "JPEG" are refused
        // here.
        case Option::Format: {
            using Format = convert::PhotoOptions::Format;
            if (value == QLatin1StringView("jpeg"))
                result.options.format = Format::Jpeg;
            else if (value == QLatin1StringView("webp"))
                result.options.format = Format::Webp;
            else if (value == QLatin1StringView("avif"))
                result.options.format = Format::Avif;
            else
                return usageError(QCoreApplication::translate(
                                      "CommandLine", "%1 只能是 jpeg、webp 或 avif，而不是“%2”")
                                      .arg(written, value));
            break;
        }
        case Option::Output:
            if (value.isEmpty())
                return usageError(
                    QCoreApplication::translate("CommandLine", "%1 需要一个目录").arg(written));
            result.outputFolder = value;
            break;
        case Option::Naming: {
            // Held in naming and not yet in the result, because --custom may still choose the
            // scheme or conflict with this one.
            int scheme = 0;
            if (!isKnownSchemeName(value, scheme))
                return usageError(QCoreApplication::translate(
                                      "CommandLine", "%1 只能是 name、date 或 custom，而不是“%2”")
                                      .arg(written, value));
            naming = scheme;
            break;
        }
        case Option::Custom:
            if (!isUsableCustomText(value))
                return usageError(QCoreApplication::translate(
                                      "CommandLine",
                                      "%1 的文字最多 %2 个字符，且不能含有 \\ / : * < > ? \" | "
                                      "或控制字符")
                                      .arg(written)
                                      .arg(convert::kCustomTextMaxLength));
            custom = value;
            break;
        }
    }

    // One size rule: --width and --height together fix both sides.
    const int rulesGiven = int(longest.has_value()) + int(percent.has_value()) +
                           int(width.has_value() || height.has_value()) + int(fit.has_value());
    if (rulesGiven > 1)
        return usageError(QCoreApplication::translate(
            "CommandLine",
            "尺寸规则只能选一种：--longest、--width 和/或 --height、--percent、--fit"));
    using convert::SizeMode;
    // At most one kind of rule is set by now, so the order matters only for width and height: the
    // test for both has to come before the tests for one. With no size option, the rule keeps the
    // default of CommandLine.
    if (longest)
        result.rule = {SizeMode::LongerSide, *longest, *longest};
    else if (width && height)
        result.rule = {SizeMode::ExactSize, *width, *height};
    else if (width)
        result.rule = {SizeMode::OneSide, convert::kSideWidth, *width};
    else if (height)
        result.rule = {SizeMode::OneSide, convert::kSideHeight, *height};
    else if (percent)
        result.rule = {SizeMode::Percent, *percent, *percent};
    else if (fit)
        result.rule = {SizeMode::FitBox, fit->width(), fit->height()};
    // Must follow the assignments above, since each replaces the whole rule and would reset the
    // flag. Setting it here also makes the position of --shrink-only irrelevant, for the main size
    // and for the further ones.
    result.rule.NeverEnlarge = shrinkOnly;
    for (convert::PhotoOptions::FurtherSize &further : result.options.also)
        further.rule.NeverEnlarge = shrinkOnly;

    // The combinations are checked after the loop so that the order of the options does not
    // matter. As --strip-gps requires --keep-metadata, this check confines it to JPEG output as
    // well.
    if (result.options.keepMetadata &&
        result.options.format != convert::PhotoOptions::Format::Jpeg)
        return usageError(QCoreApplication::translate(
            "CommandLine", "--keep-metadata 只能用于 JPEG 输出（--format jpeg）"));
    if (result.options.stripGps && !result.options.keepMetadata)
        return usageError(QCoreApplication::translate(
            "CommandLine", "--strip-gps 只能与 --keep-metadata 一起使用"));
    // Has to look at naming as the user gave it, before --custom can set it further down.
    if (naming && !result.nameTemplate.isEmpty())
        return usageError(QCoreApplication::translate(
            "CommandLine", "--name-template 不能与 --naming 一起使用"));
    // The window writes "_0.JPG" for an empty custom field; a command
    // without the text more likely forgot it (an empty one is said so:
    // --custom "").
    if (naming == convert::SchemeCustomAndNumber && !custom)
        return usageError(
            QCoreApplication::translate("CommandLine", "--naming custom 需要用 --custom 给出文字"));
    if (custom && !result.nameTemplate.isEmpty()) {
        // The text for {custom}; the scheme stays unused.
        result.customText = *custom;
    } else if (custom) {
        if (naming && *naming != convert::SchemeCustomAndNumber)
            return usageError(QCoreApplication::translate(
                "CommandLine", "--custom 只能与 --naming custom 一起使用"));
        // --custom alone is enough to choose this scheme: "--custom trip" equals "--naming custom
        // --custom trip", while "--naming date --custom trip" has been refused just above.
        naming = convert::SchemeCustomAndNumber;
        result.customText = *custom;
    }
    if (naming)
        result.scheme = *naming;

    // Without --convert only inputs are allowed, and the action keeps its default. "a.jpg -q 80"
    // ends in an error that names "-q". The combination checks above have already run, so a
    // conflict between options is reported before this.
    if (!convertGiven) {
        if (!firstConversionOption.isEmpty())
            return usageError(
                QCoreApplication::translate("CommandLine", "%1 只能与 --convert 一起使用")
                    .arg(firstConversionOption));
        return result;
    }
    if (result.outputFolder.isEmpty())
        return usageError(
            QCoreApplication::translate("CommandLine", "请用 --output 指定新图片的存放目录"));
    if (result.inputs.isEmpty())
        return usageError(QCoreApplication::translate("CommandLine", "请给出要转换的文件或目录"));
    // Set last, so a result with this action has passed every check and has an output folder and
    // at least one input.
    result.action = CommandLine::Action::Convert;
    return result;
}

// The text is written by hand and not built from kOptions, so a new option, a changed limit or a
// changed default has to be entered here too. Each piece passed to translate() is looked up by its
// whole source text, so changing one character loses the existing translation of that piece. No
// arg() is applied, which is why the percent signs can stand as they are.
QString UsageText()
{
    return QCoreApplication::translate(
        "CommandLine",
        "用法：\n"
        "  jpegbatch [文件或目录...]\n"
        "      打开窗口，把这些照片和目录中的照片加入列表。\n"
        "  jpegbatch --convert -o 目录 [选项...] 文件或目录...\n"
        "      不打开窗口，直接转换：目录中的照片连同子目录一起查找。\n"
        "\n"
        "尺寸规则（只选一种；默认 --longest 800）：\n"
        "  --longest N          图片高或宽之间的大者等于 N 像素（1-99999）\n"
        "  --width N            宽度等于 N 像素，高度按比例（1-99999）\n"
        "  --height N           高度等于 N 像素，宽度按比例（1-99999）\n"
        "  --width W --height H 强制转换成 W×H 像素，不保持比例\n"
        "  --percent P          按原图片比例缩放到 P%（1-999）\n"
        "  --fit WxH            保持比例，放进 W×H 像素的框内的最大尺寸\n"
        "  --shrink-only        只缩小不放大：比规则尺寸小的照片按原尺寸重新保存\n"
        "\n"
        "其他转换选项：\n"
        "  -q, --quality Q      画面质量 0-100，默认 75\n"
        "  -o, --output 目录    新图片的存放目录（必需；不存在时自动建立）\n"
        "  --naming name        新图片文件名：序号_原图片名（默认），如 0_IMG_0001.JPG\n"
        "  --naming date        序号_转换日期，如 0_2024-5-1.JPG\n"
        "  --custom 文字        自定义名_序号，如 trip_0.JPG（即 --naming custom）\n"
        "  -j, --jobs N         同时处理的照片数，默认每个处理器核一张\n"
        "  --keep-tree          新图片按原目录下的子目录存放，如 photos/2024/a.jpg →\n"
        "                       目录/2024/0_a.jpg（序号与命名不变）\n"
        "  --auto-orient        按 EXIF 方向把照片转正，尺寸按转正后的照片计算（默认）\n"
        "  --no-auto-orient     保留照片存储的像素方向，不转正\n"
        "  --keep-metadata      保留 EXIF（转正后方向记为 1，去掉缩略图）、XMP、IPTC、\n"
        "                       注释和 ICC 色彩配置\n"
        "  --progressive        写渐进式 JPEG\n"
        "  --optimize           为每张图片优化哈夫曼表\n"
        "  --subsampling S      色度抽样 444、422 或 420（默认：质量 90 以下 420，以上 444）\n"
        "  --dry-run            只列出每张图片的新文件名和新尺寸，不写任何文件\n"
        "  --shard I/N          把整个列表按顺序分成 N 段连续的部分，只转换第 I 段；\n"
        "                       序号与一次转换全部时相同，N 段写入同一目录即得相同的文件；\n"
        "                       没有图片的段以 0 结束\n"
        "  --shard auto/N       同上，第几段取自调度程序：SLURM_ARRAY_TASK_ID 或\n"
        "                       JOB_COMPLETION_INDEX（从 0 起），PARALLEL_SEQ（从 1 起）\n"
        "  --report 文件        每张图片一行 JSON：input、output、status、reason；整个写成\n"
        "                       普通文件，不写入链接、设备或管道\n")
           + QCoreApplication::translate(
        "CommandLine",
        "\n"
        "命令行专有的选项：\n"
        "  --name-template 模板 新文件名按模板：{n} 序号，{name} 原文件名（无扩展名），\n"
        "                       {ext} 扩展名，{date} 转换日期，{taken} 拍摄时间\n"
        "                       （YYYY-MM-DD_HHMMSS，无则为转换日期），{w} {h} 新尺寸，\n"
        "                       {custom} --custom 的文字；没有 {ext} 时补在末尾。\n"
        "                       不含 {n} 而两张图片得到同一文件名时，不写任何文件\n"
        "  --keep-dates         新图片的修改时间与原图相同\n"
        "  --max-bytes N        每个新文件最多 N 字节（可带 K、M，1K = 1024）：从所设质量\n"
        "                       起找能放下的最高质量，最低 10；10 仍放不下时按 10 写入，\n"
        "                       报告中标为 over-size\n"
        "  --format F           新图片的格式 jpeg（默认）、webp 或 avif；质量换算成各编码器\n"
        "                       的标度，扩展名随格式（.webp、.avif）\n"
        "  --inputs 格式        读入的格式：jpeg（默认，与窗口相同）、all，或如 jpeg,heic,png\n"
        "                       的列表（jpeg png tiff webp heic avif）；透明处铺白色\n"
        "  --also 尺寸:后缀     另写一个尺寸，文件名在扩展名前加后缀（可重复）：尺寸为\n"
        "                       400（长边）、w400、h300、800x600、50%、fit1920x1080；\n"
        "                       各尺寸出自同一次解码。两个新文件同名时不写任何文件\n")
           + QCoreApplication::translate(
        "CommandLine",
        "  --strip-gps          与 --keep-metadata 同用：去掉拍摄地点，即 EXIF 的 GPS\n"
        "                       数据、XMP 的 GPS 与地点字段、IPTC 的地名，其余照样保留\n")
           + QCoreApplication::translate(
        "CommandLine",
        "\n"
        "  -h, --help           显示本说明\n"
        "  --version            显示版本\n"
        "\n"
        "序号从 0 起，按列表顺序：先是命令行上的次序，目录中按名称，先文件后子目录。\n"
        "不会覆盖列表中的任何原图；同名的新图片会被替换。\n"
        "进度写到标准错误；最后列出每张未能转换的图片及原因。\n"
        "退出状态：0 全部写入（或本段没有图片），1 有图片未能转换或报告无法写入，\n"
        "2 命令行有误，3 没有可转换的图片，130 被 Ctrl-C 中断，143 被 SIGTERM 停止，\n"
        "129 因 SIGHUP（终端或连接断开）停止；停止时当前的图片处理完，报告照样写出。\n"
        "\n"
        "例子：\n"
        "  jpegbatch --convert --longest 800 --quality 75 --output out/ photos/\n"
        "  jpegbatch --convert --percent 50 -o small/ *.jpg\n"
        "  jpegbatch --convert --width 1024 --height 768 --custom trip -o out/ trip/\n"
        "  jpegbatch --convert --fit 800x600 --shrink-only --keep-metadata -o web/ photos/\n"
        "  parallel -N0 jpegbatch --convert --jobs 1 --shard auto/4 -o out/ photos/ "
        "::: 1 2 3 4\n");
}

// JPEGBATCH_VERSION must be a string literal, since QStringLiteral accepts nothing else. The line
// break is part of the result, so the caller need not add one.
QString VersionText()
{
    return QStringLiteral("jpegbatch %1\n").arg(QStringLiteral(JPEGBATCH_VERSION));
}

// Built from the table, so a new row shows up without a change here. Short forms such as "-q" are
// left out, and nothing marks which options take a value.
QStringList OptionNames()
{
    QStringList names;
    for (const OptionEntry &entry : kOptions)
        names.append(QStringLiteral("--") + entry.longName);
    return names;
}

} // namespace app
