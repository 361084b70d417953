// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_plan.h"

#include "app/terminal_naming.h"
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
    // The replacement below is one unit for one, so length and positions stay valid during the
    // loop.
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
    // The key is present even without a path, as null, so a reader need not test for it.
    object.insert(key, path.isEmpty() ? QJsonValue() : QJsonValue(pathText(path)));
    // The bytes are those of the same native form as the text, so both describe one spelling of
    // the path.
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
    // QJsonObject sorts its keys, so the order of the inserts does not decide the order in the
    // line.
    QJsonObject object;
    addPath(object, QStringLiteral("input"), input);
    addPath(object, QStringLiteral("output"), output);
    object.insert(QStringLiteral("status"), QString::fromLatin1(status));
    object.insert(QStringLiteral("reason"), reason.isEmpty() ? QJsonValue() : QJsonValue(reason));
    // Unlike "reason", which is null when empty, "quality" and "dropped" are left out when there
    // is nothing to say.
    if (quality >= 0)
        object.insert(QStringLiteral("quality"), quality);
    // What a written photo's new file goes without: "EXIF", "XMP", "IPTC", "ICC".
    if (dropped)
        object.insert(QStringLiteral("dropped"),
                      QJsonArray::fromStringList(imaging::metadataPartNames(dropped)));
    // The compact form has no line breaks of its own, which makes each object exactly one line of
    // the report.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray unlistedLines(const TerminalInputs *unlisted)
{
    QByteArray lines;
    // Null is allowed and adds no lines.
    if (unlisted) {
        // Files passed over come before inputs that failed; the reason for skipping depends on
        // whether the run took JPEGs only.
        for (const QString &skipped : unlisted->skipped)
            lines += line(skipped, {}, "skipped",
                          unlisted->jpegOnly ? QStringLiteral("not-jpeg")
                                             : QStringLiteral("not-listed-format"));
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
    // Answered before the photo is opened, as an invalid name leaves no output to plan for.
    if (!output)
        return QCoreApplication::translate("CommandLine", "%1 → （文件名无效）").arg(input);
    const imaging::Image header = imaging::Image::load(photo);
    // As the conversion reads it: by its own format's reader unless named
    // as a JPEG.
    const imaging::OtherHeader otherHeader =
        IsJpegName(photo) ? imaging::OtherHeader{} : imaging::otherPhotoHeader(photo);
    const QSize other = otherHeader.size;
    // The same choice of reader as in NameFieldsOf; keep the two alike, or the size shown here
    // could differ from the one in the file name.
    const bool isOther = !other.isEmpty();
    const convert::PlannedSize planned =
        PlanSize(rule, isOther ? other : header.size(),
                 isOther ? otherHeader.exifOrientation : imaging::exifOrientation(header), options);
    // The order matters: an unreadable photo has no size to plan from either, and would be given
    // the wrong reason if the planned size were tested first.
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
    // The values go in together, so a "%2" or "%3" in a file name is not filled in by mistake.
    return QCoreApplication::translate("CommandLine", "%1 → %2  %3")
        .arg(input, TerminalName(*output), size);
}

QByteArray ReportLines(const QStringList &photos, const QStringList &outputs,
                       const convert::ConversionReport &report, const TerminalInputs *unlisted,
                       const QList<QStringList> &furtherOutputs)
{
    // By entry and output: an entry's outputs each have their own line.
    using Key = std::pair<int, QString>;
    // The index keeps a photo listed twice apart, the path keeps its sizes apart. Both must equal
    // what the report recorded: a failure whose path is spelled differently in `outputs` would not
    // be found, and its line would say "written".
    QMap<Key, convert::ConvertFailure> failed;
    for (const convert::ConversionFailureEntry &failure : report.failures)
        failed.insert({failure.index, failure.outputPath}, failure.reason);
    QMap<Key, convert::ConvertFailure> damaged;
    for (const convert::ConversionFailureEntry &entry : report.damaged)
        damaged.insert({entry.index, entry.outputPath}, entry.reason);
    QMap<Key, imaging::MetadataParts> dropped;
    for (const convert::ConversionFailureEntry &entry : report.metadataDropped)
        dropped.insert({entry.index, entry.outputPath}, entry.dropped);

    // Inputs that never became entries come first, ahead of the photos in list order.
    QByteArray lines = unlistedLines(unlisted);
    const auto outputLine = [&](int n, const QString &output, int quality) {
        const Key key{n, output};
        // Entries begin in order, so with 45 begun, 0 to 44 were started and 45 is the first not
        // reached. Tested first, since nothing recorded about such an entry would otherwise keep
        // it from counting as written.
        if (n >= report.begun)
            return line(photos[n], output, "not-reached", {});
        // No quality is passed on, as there is no written file it could belong to.
        if (failed.contains(key))
            return line(photos[n], output, "failed", FailureTag(failed.value(key)));
        // Damage takes the place of the reason when metadata was dropped as well; the lost parts
        // are still listed under "dropped". With neither, the reason is null and the empty parts
        // leave that key out.
        if (damaged.contains(key) || !dropped.contains(key))
            return line(photos[n], output, "written",
                        damaged.contains(key) ? FailureTag(damaged.value(key)) : QString(),
                        quality, dropped.value(key));
        // Reached only when dropped metadata is the one thing to report.
        return line(photos[n], output, "written",
                    FailureTag(convert::ConvertFailure::MetadataNotCarried), quality,
                    dropped.value(key));
    };
    for (int n = 0; n < photos.size(); ++n) {
        // value() tolerates short lists: a missing output becomes null in the line, and a missing
        // quality becomes -1, which leaves the key out.
        lines += outputLine(n, outputs.value(n), report.qualities.value(n, -1));
        for (const QStringList &further : furtherOutputs) {
            const QString output = further.value(n);
            // Qualities of further sizes are looked up by output path, not by index, since one
            // photo can have several.
            lines += outputLine(n, output, report.furtherQualities.value(output, -1));
        }
    }
    return lines;
}

QByteArray PlannedReportLines(const QStringList &photos, const QStringList &outputs,
                              const TerminalInputs *unlisted,
                              const QList<QStringList> &furtherOutputs)
{
    QByteArray lines = unlistedLines(unlisted);
    // An empty path marks a name that could not be formed. It is reported as failed already here,
    // with the tag a conversion uses for that reason.
    const auto planned = [&](int n, const QString &output) {
        return output.isEmpty() ? line(photos[n], {}, "failed",
                                       FailureTag(convert::ConvertFailure::InvalidName))
                                : line(photos[n], output, "planned", {});
    };
    // The same order as in ReportLines, each photo's own size and then its further ones, so a plan
    // and a finished run can be compared line by line.
    for (int n = 0; n < photos.size(); ++n) {
        lines += planned(n, outputs.value(n));
        for (const QStringList &further : furtherOutputs)
            lines += planned(n, further.value(n));
    }
    return lines;
}

} // namespace app
