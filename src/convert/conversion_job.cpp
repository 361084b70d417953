// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/conversion_job.h"

#include "convert/convert_one_file.h"
#include "convert/look_ahead.h"

#include <optional>

#include "platform/background/background.h"

namespace convert {

ConversionJob::ConversionJob(ConversionHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    connect(&m_job, &background::OwnedJob::finished, this, [this] { emit finished(m_report); });
}

ConversionJob::~ConversionJob()
{
    // The job then abandons the run: a worker waiting for a hand-over returns
    // at once and ends; one busy with a file finds the next hand-over refused.
    requestStopForClose();
}

bool ConversionJob::start()
{
    if (m_job.isRunning())
        return false;
    // Raised here, not by the worker, so that a stop pressed before the
    // worker gets going is not overwritten.
    ConvertThreadRunning = true;
    m_quiet = false;
    m_report = {};
    return m_job.start([this] { ConvertThreadProc(); });
}

void ConversionJob::requestStop()
{
    ConvertThreadRunning = false;
}

void ConversionJob::requestStopForClose()
{
    m_quiet = true;
    ConvertThreadRunning = false;
}

void ConversionJob::ConvertThreadProc()
{
    background::UiHandOver &handOver = m_job.handOver();
    ConversionReport report;
    // A hand-over that did not happen means either that the job is being
    // destroyed (the host must not be touched again: the worker ends at
    // once) or that the window side failed (the run ends as after a stop
    // and the report says why).
    if (!ConvertEntries(report) && handOver.isCancelled())
        return;
    if (handOver.failed())
        report.abortReason = handOver.failureText();
    if (!handOver.call([&] { m_host.restoreIdle(); }) && handOver.isCancelled())
        return;
    ConvertThreadRunning = false;
    m_report = report;
    if (!m_quiet) {
        const ReportText text = FormatConversionReport(report);
        handOver.call([&] { m_host.showReport(text.text, text.details); });
    }
}

bool ConversionJob::ConvertEntries(ConversionReport &report)
{
    background::UiHandOver &handOver = m_job.handOver();
    ConversionSettings settings;
    QStringList listed;
    if (!handOver.call([&] { m_host.beginRun(); }) ||
        !handOver.call([&] { settings = m_host.readSettings(); }) ||
        !handOver.call([&] { report.count = m_host.entryCount(); }) ||
        !handOver.call([&] { listed = m_host.entryPaths(); }))
        return false;
    const ListedPhotoGuard guard(listed);
    // Temporary files of an earlier run that was killed mid-save.
    RemoveLeftoverTemporaryFiles(settings.naming.OutputFolder);
    // Declared after the settings it reads; it ends before the worker does,
    // dropping whatever it still holds.
    LookAhead lookAhead(settings.rule, settings.quality,
                        m_workerCount > 0 ? m_workerCount : background::idealThreadCount(),
                        settings.options);
    lookAhead.setPreparedHook(m_preparedHook);
    const bool knownScheme = IsKnownScheme(settings.naming.SchemeIndex);

    for (int n = 0; n < report.count && ConvertThreadRunning; ++n) {
        // One hand-over per entry: the step, the entry as it stands now, and
        // the entries after it for the look-ahead.
        QString sourcePath;
        QStringList ahead;
        if (!handOver.call([&] {
                m_host.stepProgress();
                if (!knownScheme)
                    return;
                sourcePath = m_host.entryPath(n);
                if (lookAhead.depth() > 0)
                    ahead = m_host.entryPaths(n + 1, lookAhead.depth());
            }))
            return false;
        if (!knownScheme)
            break;
        ++report.begun;
        lookAhead.reach(n, sourcePath, ahead);

        // Each output of the entry as it went: its own size's first, then
        // each further size's. The entry counts as written when all were.
        bool allWritten = true;
        const auto note = [&](const std::optional<QString> &outputPath, const ConvertResult &result,
                              bool own) {
            if (result.failure == ConvertFailure::None) {
                report.replaced += result.save.replacedExisting ? 1 : 0;
                if (own && result.keptOwnSize)
                    ++report.keptOwnSize;
            } else {
                allWritten = false;
                report.failures.append({n, sourcePath, outputPath.value_or(QString()),
                                        result.failure, result.systemError});
            }
            // Written, but from a file whose data ended early or was corrupt.
            if (result.ok() && result.damagedSource)
                report.damaged.append({n, sourcePath, *outputPath, ConvertFailure::DamagedData});
            if (result.ok() && settings.options.maxBytes > 0) {
                if (own)
                    report.qualities.insert(n, result.quality);
                else
                    report.furtherQualities.insert(*outputPath, result.quality);
                if (result.overSize)
                    report.damaged.append({n, sourcePath, *outputPath, ConvertFailure::OverSize});
            }
            // Written, but without some of the metadata asked for.
            if (result.ok() && result.metadataDropped)
                report.metadataDropped.append({n, sourcePath, *outputPath,
                                               ConvertFailure::MetadataNotCarried, 0,
                                               result.metadataDropped});
        };

        const auto outputPath = OutputPathOf(settings.naming, n, sourcePath);
        // Kept for the further sizes, which come from the same preparation.
        std::optional<PreparedPhoto> prepared;
        const auto take = [&] {
            if (!prepared)
                prepared = lookAhead.take(n, sourcePath);
            return *prepared;
        };
        ConvertResult result;
        if (outputPath)
            result = WritePreparedPhoto(*outputPath, guard, take);
        else
            result.failure = ConvertFailure::InvalidName;
        note(outputPath, result, true);

        const qsizetype furtherSizes = settings.options.also.size();
        for (qsizetype k = 0; k < furtherSizes; ++k) {
            const auto furtherPath =
                k < settings.alsoNaming.size()
                    ? OutputPathOf(settings.alsoNaming[k], n, sourcePath)
                    : std::nullopt;
            ConvertResult further;
            if (furtherPath)
                further = WritePreparedPhoto(*furtherPath, guard, [&] {
                    const PreparedPhoto &photo = take();
                    PreparedPhoto one;
                    one.result = photo.also.value(k).result;
                    one.jpeg = photo.also.value(k).jpeg;
                    one.sourceModifiedNs = photo.sourceModifiedNs;
                    return one;
                });
            else
                further.failure = ConvertFailure::InvalidName;
            note(furtherPath, further, false);
        }
        if (allWritten)
            ++report.written;
    }
    // Nothing prepared is written after the loop; the photos still in hand
    // are finished while the report shows and then thrown away.
    lookAhead.dropAll();
    return true;
}

} // namespace convert
