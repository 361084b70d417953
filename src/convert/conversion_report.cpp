// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/conversion_report.h"

#include "imaging/regular_file.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

namespace convert {

// Turns the outcome of a run into the words shown to the user. FormatConversionReport writes a
// summary from the counts and lists, then one detail line per listed entry through
// FailureLineText, which joins the path, the text from FailureReasonText and, where there is one,
// the text from SystemErrorText. SystemErrorText and SystemErrorTag search the same table, so the
// translated words and the fixed tag stay paired. Nothing is cached between calls: each text is
// translated when it is asked for, so a translator has to be installed beforehand to have an
// effect.
QString FailureReasonText(ConvertFailure reason)
{
    switch (reason) {
    case ConvertFailure::None:
        return {};
    case ConvertFailure::Undecodable:
        return QCoreApplication::translate("CommandLine", "无法识别的图片");
    case ConvertFailure::NoSize:
        return QCoreApplication::translate("CommandLine", "无法计算新尺寸");
    case ConvertFailure::ZeroSize:
        return QCoreApplication::translate("CommandLine", "新尺寸为0");
    case ConvertFailure::CannotCreateBitmap:
        return QCoreApplication::translate("CommandLine", "新尺寸过大，无法创建图像");
    case ConvertFailure::CannotWrite:
        return QCoreApplication::translate("CommandLine", "无法写入");
    case ConvertFailure::WouldReplaceListedPhoto:
        return QCoreApplication::translate("CommandLine", "会覆盖列表中的原图");
    case ConvertFailure::InvalidName:
        return QCoreApplication::translate("CommandLine", "文件名无效");
    case ConvertFailure::TooLarge:
        return QCoreApplication::translate("CommandLine", "图片太大，无法处理");
    case ConvertFailure::TooManyScans:
        return QCoreApplication::translate("CommandLine", "图片的扫描太多，无法处理");
    case ConvertFailure::CannotRead:
        return QCoreApplication::translate("CommandLine", "无法读取");
    case ConvertFailure::MetadataNotCarried:
        return QCoreApplication::translate("CommandLine", "未能保留这些图片信息");
    case ConvertFailure::OverSize:
        return QCoreApplication::translate("CommandLine", "质量降到最低仍超过 --max-bytes 的上限");
    case ConvertFailure::DamagedData:
        return QCoreApplication::translate("CommandLine",
                                           "图片数据不完整或已损坏，只写入了能恢复的部分");
    }
    // Reached only by a value without a case above; with no default label, compilers that check
    // enum switches can point out such a value.
    return {};
}

namespace {

// The tag stays the same in every language, unlike the text; both point to string literals, so a
// row owns nothing.
struct SystemReason {
    int error;
    const char *tag;
    const char *text; // translated where it is shown
};

// QT_TRANSLATE_NOOP only marks a text for extraction and leaves the literal as it is. Its context
// has to match the one SystemErrorText passes to translate(), or the lookup misses and the Chinese
// shows. The first row with a given number wins.
constexpr SystemReason kSystemReasons[] = {
    {ENOSPC, "ENOSPC", QT_TRANSLATE_NOOP("CommandLine", "磁盘空间已满")},
    {EDQUOT, "EDQUOT", QT_TRANSLATE_NOOP("CommandLine", "超出磁盘配额")},
    {EROFS, "EROFS", QT_TRANSLATE_NOOP("CommandLine", "文件系统是只读的")},
    {ENAMETOOLONG, "ENAMETOOLONG", QT_TRANSLATE_NOOP("CommandLine", "文件名太长")},
    {EACCES, "EACCES", QT_TRANSLATE_NOOP("CommandLine", "没有权限")},
    {EPERM, "EPERM", QT_TRANSLATE_NOOP("CommandLine", "操作不允许")},
    {ENOENT, "ENOENT", QT_TRANSLATE_NOOP("CommandLine", "文件或目录不存在")},
    {ELOOP, "ELOOP", QT_TRANSLATE_NOOP("CommandLine", "符号链接太多或形成循环")},
    {ENOTDIR, "ENOTDIR", QT_TRANSLATE_NOOP("CommandLine", "路径中有一项不是目录")},
    {EISDIR, "EISDIR", QT_TRANSLATE_NOOP("CommandLine", "是一个目录")},
    {EEXIST, "EEXIST", QT_TRANSLATE_NOOP("CommandLine", "文件已存在")},
    {EIO, "EIO", QT_TRANSLATE_NOOP("CommandLine", "输入输出错误")},
    {EMFILE, "EMFILE", QT_TRANSLATE_NOOP("CommandLine", "打开的文件太多")},
    {ENFILE, "ENFILE", QT_TRANSLATE_NOOP("CommandLine", "打开的文件太多")},
    {ENOMEM, "ENOMEM", QT_TRANSLATE_NOOP("CommandLine", "内存不足")},
    {EFBIG, "EFBIG", QT_TRANSLATE_NOOP("CommandLine", "文件太大")},
    {EBUSY, "EBUSY", QT_TRANSLATE_NOOP("CommandLine", "文件正被使用")},
    {ETXTBSY, "ETXTBSY", QT_TRANSLATE_NOOP("CommandLine", "文件正被使用")},
    {EXDEV, "EXDEV", QT_TRANSLATE_NOOP("CommandLine", "不能跨文件系统")},
    {ESTALE, "ESTALE", QT_TRANSLATE_NOOP("CommandLine", "网络文件句柄已失效")},
    {imaging::kNotRegularFile, "ENOTREG", QT_TRANSLATE_NOOP("CommandLine", "不是普通文件")},
};

// Null for a number not in the table, which both callers answer by showing the number itself. The
// result points into the constant table and stays valid.
const SystemReason *systemReasonOf(int error)
{
    for (const SystemReason &reason : kSystemReasons) {
        if (reason.error == error)
            return &reason;
    }
    return nullptr;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString SystemErrorText(int systemError)
{
    // 0 means the system gave no reason; without this check it would read as system error 0.
    if (systemError == 0)
        return {};
    if (const SystemReason *reason = systemReasonOf(systemError))
        return QCoreApplication::translate("CommandLine", reason->text);
    return QCoreApplication::translate("CommandLine", "系统错误 %1").arg(systemError);
}

QString SystemErrorTag(int systemError)
{
    if (systemError == 0)
        return {};
    if (const SystemReason *reason = systemReasonOf(systemError))
        return QLatin1StringView(reason->tag);
    // Not translated, unlike the fallback in SystemErrorText: an unlisted 9999 gives "errno 9999"
    // in every language.
    return QStringLiteral("errno %1").arg(systemError);
}

QString FailureLineText(const ConversionFailureEntry &entry)
{
    return FailureLineText(entry, nativePath);
}

QString FailureLineText(const ConversionFailureEntry &entry,
                        const std::function<QString(const QString &)> &showPath)
{
    // The separators are translated with the words: full-width in Chinese.
    QString reason = FailureReasonText(entry.reason);
    if (entry.dropped)
        reason = QCoreApplication::translate("CommandLine", "%1：%2")
                     .arg(reason, imaging::metadataPartNames(entry.dropped)
                                      .join(QCoreApplication::translate("CommandLine", "、")));
    if (entry.systemError != 0)
        reason = QCoreApplication::translate("CommandLine", "%1：%2")
                     .arg(reason, SystemErrorText(entry.systemError));
    // Both values go into one arg() call, which fills the places in a single pass; with chained
    // calls, a "%2" inside a file name would be taken for a place to fill.
    QString line = QCoreApplication::translate("CommandLine", "%1：%2")
                       .arg(showPath(entry.sourcePath), reason);
    // Other reasons leave the output path out even when the entry has one, as damaged entries do.
    const bool aboutOutput = entry.reason == ConvertFailure::CannotWrite ||
                             entry.reason == ConvertFailure::WouldReplaceListedPhoto;
    if (aboutOutput && !entry.outputPath.isEmpty())
        line = QCoreApplication::translate("CommandLine", "%1（%2）")
                   .arg(line, showPath(entry.outputPath));
    return line;
}

ReportText FormatConversionReport(const ConversionReport &report)
{
    ReportText result{QCoreApplication::translate("CommandLine", "图片转换完成!"), {}};
    // allWritten() alone is not enough, since entries written from damaged data or without some
    // metadata count as written too.
    if (report.allWritten() && report.damaged.isEmpty() && report.metadataDropped.isEmpty() &&
        report.abortReason.isEmpty())
        return result;

    if (!report.failures.isEmpty())
        result.text += QCoreApplication::translate("CommandLine", "\n\n有 %1 张图片未能转换。")
                           .arg(report.failures.size());
    if (!report.damaged.isEmpty())
        result.text +=
            QCoreApplication::translate(
                "CommandLine", "\n\n有 %1 张图片的数据不完整或已损坏，只写入了能恢复的部分。")
                .arg(report.damaged.size());
    if (!report.metadataDropped.isEmpty())
        result.text +=
            QCoreApplication::translate("CommandLine", "\n\n有 %1 张图片未能保留全部图片信息。")
                .arg(report.metadataDropped.size());
    if (!report.abortReason.isEmpty())
        result.text += QCoreApplication::translate("CommandLine", "\n转换因出错而中止：%1")
                           .arg(report.abortReason);
    // Entries that were begun but failed are not counted here: with count 10 and begun 4, 6 are
    // reported as not reached, however those 4 went.
    if (const int notReached = report.count - report.begun; notReached > 0)
        result.text += QCoreApplication::translate("CommandLine", "\n转换已停止，%1 张图片未处理。")
                           .arg(notReached);

    QStringList lines;
    // Lines are grouped by kind, not by position in the list, and an entry that is both damaged
    // and short of metadata gets a line for each.
    for (const ConversionFailureEntry &failure :
         report.failures + report.damaged + report.metadataDropped)
        lines += FailureLineText(failure);
    // Stays empty when a run was merely stopped, since entries not reached appear in the summary
    // only.
    result.details = lines.join(u'\n');
    return result;
}

} // namespace convert
