#include "convert/conversion_report.h"

#include <QDir>

namespace convert {

QString FailureReasonText(ConvertFailure reason)
{
    switch (reason) {
    case ConvertFailure::None:
        return {};
    case ConvertFailure::Undecodable:
        return QStringLiteral("无法识别的图片");
    case ConvertFailure::NoSize:
        return QStringLiteral("无法计算新尺寸");
    case ConvertFailure::ZeroSize:
        return QStringLiteral("新尺寸为0");
    case ConvertFailure::CannotCreateBitmap:
        return QStringLiteral("新尺寸过大，无法创建图像");
    case ConvertFailure::CannotWrite:
        return QStringLiteral("无法写入");
    case ConvertFailure::WouldReplaceListedPhoto:
        return QStringLiteral("会覆盖列表中的原图");
    case ConvertFailure::InvalidName:
        return QStringLiteral("文件名无效");
    case ConvertFailure::TooLarge:
        return QStringLiteral("图片太大，无法处理");
    case ConvertFailure::DamagedData:
        return QStringLiteral("图片数据不完整或已损坏，只写入了能恢复的部分");
    }
    return {};
}

QString FailureLineText(const ConversionFailureEntry &entry)
{
    QString line = QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(entry.sourcePath),
                                                FailureReasonText(entry.reason));
    const bool aboutOutput = entry.reason == ConvertFailure::CannotWrite ||
                             entry.reason == ConvertFailure::WouldReplaceListedPhoto;
    if (aboutOutput && !entry.outputPath.isEmpty())
        line += QStringLiteral("（%1）").arg(QDir::toNativeSeparators(entry.outputPath));
    return line;
}

ReportText FormatConversionReport(const ConversionReport &report)
{
    ReportText result{QStringLiteral("图片转换完成!"), {}};
    if (report.allWritten() && report.damaged.isEmpty() && report.abortReason.isEmpty())
        return result;

    if (!report.failures.isEmpty())
        result.text += QStringLiteral("\n\n有 %1 张图片未能转换。").arg(report.failures.size());
    if (!report.damaged.isEmpty())
        result.text +=
            QStringLiteral("\n\n有 %1 张图片的数据不完整或已损坏，只写入了能恢复的部分。")
                .arg(report.damaged.size());
    if (!report.abortReason.isEmpty())
        result.text += QStringLiteral("\n转换因出错而中止：%1").arg(report.abortReason);
    if (const int notReached = report.count - report.begun; notReached > 0)
        result.text += QStringLiteral("\n转换已停止，%1 张图片未处理。").arg(notReached);

    QStringList lines;
    for (const ConversionFailureEntry &failure : report.failures + report.damaged)
        lines += FailureLineText(failure);
    result.details = lines.join(u'\n');
    return result;
}

} // namespace convert
