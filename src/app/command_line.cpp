#include "app/command_line.h"

#include <algorithm>
#include <optional>

namespace {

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
    Help,
    Version
};

struct OptionEntry {
    Option option;
    QLatin1StringView longName;
    char shortName; // 0: none
    bool takesValue;
};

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
    {Option::Help, QLatin1StringView("help"), 'h', false},
    {Option::Version, QLatin1StringView("version"), 0, false},
};

const OptionEntry *findLong(QStringView name)
{
    for (const OptionEntry &entry : kOptions) {
        if (name == entry.longName)
            return &entry;
    }
    return nullptr;
}

const OptionEntry *findShort(QStringView name)
{
    if (name.size() != 1)
        return nullptr;
    for (const OptionEntry &entry : kOptions) {
        if (entry.shortName != 0 && name.at(0) == QLatin1Char(entry.shortName))
            return &entry;
    }
    return nullptr;
}

// A whole number in plain ASCII digits within the limits.
std::optional<int> readNumber(const QString &text, int minimum, int maximum)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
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
constexpr Range kWorkers{1, 256};

bool isTerminalOption(const QString &argument)
{
    return argument == QLatin1StringView("--convert") || argument == QLatin1StringView("--help") ||
           argument == QLatin1StringView("-h") || argument == QLatin1StringView("--version") ||
           argument.startsWith(QLatin1StringView("--convert="));
}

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

CommandLine usageError(const QString &text)
{
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.error = text;
    return result;
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    bool convertGiven = false;
    QString firstConversionOption; // as written, for the message without --convert
    std::optional<int> longest, width, height, percent, naming;
    std::optional<QString> custom;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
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
        if (const qsizetype equals = name.indexOf(u'='); isLong && equals >= 0) {
            inlineValue = name.mid(equals + 1);
            name.truncate(equals);
        }
        const OptionEntry *entry = isLong ? findLong(name) : findShort(name);
        const QString written = isLong ? QStringLiteral("--") + name : argument;
        if (!entry) {
            CommandLine error = usageError(QStringLiteral("未知的选项“%1”").arg(written));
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
                value = arguments.at(++i);
            } else {
                return usageError(QStringLiteral("选项 %1 后面缺少它的值").arg(written));
            }
        } else if (inlineValue) {
            return usageError(QStringLiteral("选项 %1 不带值").arg(written));
        }

        const auto number = [&](Range range) {
            return readNumber(value, range.minimum, range.maximum);
        };
        const auto badNumber = [&](Range range) {
            return usageError(QStringLiteral("%1 需要 %2 到 %3 之间的整数，而不是“%4”")
                                  .arg(written)
                                  .arg(range.minimum)
                                  .arg(range.maximum)
                                  .arg(value));
        };
        const auto numberFor = [&](std::optional<int> &slot, Range range) {
            slot = number(range);
            return slot.has_value();
        };

        if (entry->option != Option::Convert && entry->option != Option::Help &&
            entry->option != Option::Version && firstConversionOption.isEmpty())
            firstConversionOption = written;

        switch (entry->option) {
        case Option::Help:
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
        case Option::Output:
            if (value.isEmpty())
                return usageError(QStringLiteral("%1 需要一个目录").arg(written));
            result.outputFolder = value;
            break;
        case Option::Naming: {
            int scheme = 0;
            if (!isKnownSchemeName(value, scheme))
                return usageError(QStringLiteral("%1 只能是 name、date 或 custom，而不是“%2”")
                                      .arg(written, value));
            naming = scheme;
            break;
        }
        case Option::Custom:
            if (!isUsableCustomText(value))
                return usageError(
                    QStringLiteral("%1 的文字最多 %2 个字符，且不能含有 \\ / : * < > ? \" | "
                                   "或控制字符")
                        .arg(written)
                        .arg(convert::kCustomTextMaxLength));
            custom = value;
            break;
        }
    }

    // One size rule: --width and --height together fix both sides.
    const int rulesGiven = int(longest.has_value()) + int(percent.has_value()) +
                           int(width.has_value() || height.has_value());
    if (rulesGiven > 1)
        return usageError(
            QStringLiteral("尺寸规则只能选一种：--longest、--width 和/或 --height、--percent"));
    if (longest)
        result.rule = {1, *longest, *longest};
    else if (width && height)
        result.rule = {4, *width, *height};
    else if (width)
        result.rule = {2, 0, *width};
    else if (height)
        result.rule = {2, 1, *height};
    else if (percent)
        result.rule = {3, *percent, *percent};

    if (custom) {
        if (naming && *naming != convert::SchemeCustomAndNumber)
            return usageError(QStringLiteral("--custom 只能与 --naming custom 一起使用"));
        naming = convert::SchemeCustomAndNumber;
        result.customText = *custom;
    }
    if (naming)
        result.scheme = *naming;

    if (!convertGiven) {
        if (!firstConversionOption.isEmpty())
            return usageError(
                QStringLiteral("%1 只能与 --convert 一起使用").arg(firstConversionOption));
        return result;
    }
    if (result.outputFolder.isEmpty())
        return usageError(QStringLiteral("请用 --output 指定新图片的存放目录"));
    if (result.inputs.isEmpty())
        return usageError(QStringLiteral("请给出要转换的文件或目录"));
    result.action = CommandLine::Action::Convert;
    return result;
}

QString UsageText()
{
    return QStringLiteral(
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
        "\n"
        "其他转换选项：\n"
        "  -q, --quality Q      画面质量 0-100，默认 75\n"
        "  -o, --output 目录    新图片的存放目录（必需；不存在时自动建立）\n"
        "  --naming name        新图片文件名：序号_原图片名（默认），如 0_IMG_0001.JPG\n"
        "  --naming date        序号_转换日期，如 0_2024-5-1.JPG\n"
        "  --custom 文字        自定义名_序号，如 trip_0.JPG（即 --naming custom）\n"
        "  -j, --jobs N         同时处理的照片数，默认每个处理器核一张\n"
        "\n"
        "  -h, --help           显示本说明\n"
        "  --version            显示版本\n"
        "\n"
        "序号从 0 起，按列表顺序：先是命令行上的次序，目录中按名称，先文件后子目录。\n"
        "不会覆盖列表中的任何原图；同名的新图片会被替换。\n"
        "进度写到标准错误；最后列出每张未能转换的图片及原因。\n"
        "退出状态：0 全部写入，1 有图片未能转换，2 命令行有误，3 没有可转换的图片，130 被中断。\n"
        "\n"
        "例子：\n"
        "  jpegbatch --convert --longest 800 --quality 75 --output out/ photos/\n"
        "  jpegbatch --convert --percent 50 -o small/ *.jpg\n"
        "  jpegbatch --convert --width 1024 --height 768 --custom trip -o out/ trip/\n"
        "  find photos -mindepth 1 -maxdepth 1 -type d |\n"
        "      parallel jpegbatch --convert --jobs 1 -o out/{/} {}\n");
}

QString VersionText()
{
    return QStringLiteral("jpegbatch %1\n").arg(QStringLiteral(JPEGBATCH_VERSION));
}

QStringList OptionNames()
{
    QStringList names;
    for (const OptionEntry &entry : kOptions)
        names.append(QStringLiteral("--") + entry.longName);
    return names;
}
