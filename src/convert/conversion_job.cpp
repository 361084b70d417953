#include "convert/conversion_job.h"

#include "convert/convert_one_file.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace convert {

ConversionJob::ConversionJob(ConversionHost &host, QObject *parent) : QObject(parent), m_host(host)
{}

ConversionJob::~ConversionJob()
{
    if (!m_thread)
        return;
    m_hostDetached = true;
    requestStopForClose();
    m_thread->disconnect(this); // no finished() from a job being destroyed
    // Serve the worker's pending hand-overs (now empty) so it can reach its end.
    while (!m_thread->wait(QDeadlineTimer(10)))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool ConversionJob::start()
{
    if (m_thread)
        return false;
    // Raised here, not by the worker, so that a stop pressed before the
    // worker gets going is not overwritten.
    ConvertThreadRunning = true;
    m_quiet = false;
    m_report = {};
    m_thread.reset(QThread::create([this] { ConvertThreadProc(); }));
    m_thread->setObjectName(QStringLiteral("ConvertThread"));
    connect(m_thread.get(), &QThread::finished, this, &ConversionJob::onThreadFinished,
            Qt::QueuedConnection);
    m_thread->start();
    return true;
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

void ConversionJob::onThreadFinished()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    emit finished(m_report);
}

template <typename Task> bool ConversionJob::onUiThread(Task &&task)
{
    bool done = false;
    QMetaObject::invokeMethod(
        this,
        [this, &task, &done] {
            if (!m_hostDetached) {
                task();
                done = true;
            }
        },
        Qt::BlockingQueuedConnection);
    return done;
}

void ConversionJob::ConvertThreadProc()
{
    // A hand-over that did not happen means the job is being destroyed: the
    // host must not be touched again, so the worker ends at once.
    ConversionReport report;
    ConversionSettings settings;
    QStringList listed;
    if (!onUiThread([&] { m_host.beginRun(); }) ||
        !onUiThread([&] { settings = m_host.readSettings(); }) ||
        !onUiThread([&] { report.count = m_host.entryCount(); }) ||
        !onUiThread([&] { listed = m_host.entryPaths(); }))
        return;
    const ListedPhotoGuard guard(listed);

    for (int n = 0; n < report.count && ConvertThreadRunning; ++n) {
        if (!onUiThread([&] { m_host.stepProgress(); }))
            return;
        if (!IsKnownScheme(settings.naming.SchemeIndex))
            break;
        QString sourcePath;
        if (!onUiThread([&] { sourcePath = m_host.entryPath(n); }))
            return;
        ++report.begun;

        const auto outputPath = OutputPathOf(settings.naming, n, sourcePath);
        const ConvertFailure failure =
            outputPath
                ? ConvertOneFile(sourcePath, *outputPath, settings.rule, settings.quality, guard)
                      .failure
                : ConvertFailure::InvalidName;
        if (failure == ConvertFailure::None)
            ++report.written;
        else
            report.failures.append({n, sourcePath, outputPath.value_or(QString()), failure});
    }

    if (!onUiThread([&] { m_host.restoreIdle(); }))
        return;
    ConvertThreadRunning = false;
    m_report = report;
    if (!m_quiet) {
        const ReportText text = FormatConversionReport(report);
        onUiThread([&] { m_host.showReport(text.text, text.details); });
    }
}

} // namespace convert
