// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_plan.h"

#include "app/terminal_output.h"
#include "imaging/exif_orientation.h"
#include "imaging/image.h"
#include "imaging/other_formats.h"
#include "platform/local_file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace app {

namespace {

// A name as text: a byte that is no UTF-8 shows as U+FFFD, which every
// JSON reader takes; the bytes themselves go beside it (see addPath).
QString pathText(const QString &path)
{
    QString text = QDir::toNativeSeparators(path);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (platform::escapedByteAt(text, i) >= 0)
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// "input": the text, null when there is none; and "input_bytes": the name's
// exact bytes in base64, only where the text cannot hold them.
void addPath(QJsonObject &object, const QString &key, const QString &path)
{
    object.insert(key, path.isEmpty() ? QJsonValue() : QJsonValue(pathText(path)));
    if (platform::hasEscapedBytes(path))
        object.insert(
            key + QStringLiteral("_bytes"),
            QString::fromLatin1(
                platform::encodeLocalFileName(QDir::toNativeSeparators(path)).toBase64()));
}

// `quality`: the one a byte limit chose; none below 0.
QByteArray line(const QString &input, const QString &output, const char *status,
                const QString &reason, int quality = -1,
                imaging::MetadataParts dropped = {})
{
    QJsonObject object;
    addPath(object, QStringLiteral("input"), input);
    addPath(object, QStringLiteral("output"), output);
    object.insert(QStringLiteral("status"), QString::fromLatin1(status));
    object.insert(QStringLiteral("reason"), reason.isEmpty() ? QJsonValue() : QJsonValue(reason));
    if (quality >= 0)
        object.insert(QStringLiteral("quality"), quality);
    // What a written photo's new file goes without: "EXIF", "XMP", "IPTC", "ICC".
    if (dropped)
        object.insert(QStringLiteral("dropped"),
                      QJsonArray::fromStringList(imaging::metadataPartNames(dropped)));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray unlistedLines(const TerminalInputs *unlisted)
{
    QByteArray lines;
    if (unlisted) {
        for (const QString &skipped : unlisted->skipped)
            lines += line(skipped, {}, "skipped", QStringLiteral("not-jpeg"));
        for (const InputProblem &problem : unlisted->problems)
            lines += line(problem.path, {}, "failed", FailureTag(problem.kind));
    }
    return lines;
}

} // namespace

QString DryRunLine(const QString &photo, const std::optional<QString> &output,
                   const convert::SizeRule &rule, const convert::PhotoOptions &options)
{
    const QString input = TerminalName(photo);
    if (!output)
        return QCoreApplication::translate("CommandLine", "%1 → （文件名无效）").arg(input);
    const imaging::Image header = imaging::Image::load(photo);
    const QSize other = header.isNull() ? imaging::otherPhotoSize(photo)
                                                               : QSize();
    const convert::PlannedSize planned =
        PlanSize(rule, header.isNull() ? other : header.size(), imaging::exifOrientation(header),
                 options);
    QString size;
    if (header.isNull() && other.isEmpty())
        size = convert::FailureReasonText(convert::ConvertFailure::Undecodable);
    else if (!planned.size)
        size = convert::FailureReasonText(convert::ConvertFailure::NoSize);
    else if (planned.size->isEmpty())
        size = convert::FailureReasonText(convert::ConvertFailure::ZeroSize);
    else
        size = QStringLiteral("%1×%2").arg(planned.size->width()).arg(planned.size->height());
    if (planned.keptOwnSize)
        size += QCoreApplication::translate("CommandLine", "（保持原尺寸）");
    return QCoreApplication::translate("CommandLine", "%1 → %2  %3")
        .arg(input, TerminalName(*output), size);
}

QByteArray ReportLines(const QStringList &photos, const QStringList &outputs,
                       const convert::ConversionReport &report, const TerminalInputs *unlisted)
{
    QMap<int, convert::ConvertFailure> failed;
    for (const convert::ConversionFailureEntry &failure : report.failures)
        failed.insert(failure.index, failure.reason);
    QMap<int, convert::ConvertFailure> damaged;
    for (const convert::ConversionFailureEntry &entry : report.damaged)
        damaged.insert(entry.index, entry.reason);
    QMap<int, imaging::MetadataParts> dropped;
    for (const convert::ConversionFailureEntry &entry : report.metadataDropped)
        dropped.insert(entry.index, entry.dropped);

    QByteArray lines = unlistedLines(unlisted);
    for (int n = 0; n < photos.size(); ++n) {
        const QString output = outputs.value(n);
        if (n >= report.begun)
            lines += line(photos[n], output, "not-reached", {});
        else if (failed.contains(n))
            lines += line(photos[n], output, "failed", FailureTag(failed.value(n)));
        else if (damaged.contains(n) || !dropped.contains(n))
            lines += line(photos[n], output, "written",
                          damaged.contains(n) ? FailureTag(damaged.value(n)) : QString(),
                          report.qualities.value(n, -1), dropped.value(n));
        else
            lines += line(photos[n], output, "written",
                          FailureTag(convert::ConvertFailure::MetadataNotCarried),
                          report.qualities.value(n, -1), dropped.value(n));
    }
    return lines;
}

QByteArray PlannedReportLines(const QStringList &photos, const QStringList &outputs,
                              const TerminalInputs *unlisted)
{
    QByteArray lines = unlistedLines(unlisted);
    for (int n = 0; n < photos.size(); ++n) {
        const QString output = outputs.value(n);
        lines += output.isEmpty() ? line(photos[n], {}, "failed",
                                         FailureTag(convert::ConvertFailure::InvalidName))
                                  : line(photos[n], output, "planned", {});
    }
    return lines;
}

} // namespace app
