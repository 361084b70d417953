#include "app/terminal_conversion.h"

#include "app/terminal_inputs.h"
#include "app/terminal_interrupt.h"
#include "app/terminal_output.h"
#include "platform/local_file_name.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QLocale>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

TerminalHost::TerminalHost(const convert::ConversionSettings &settings, const QStringList &photos,
                           TerminalProgress &progress)
    : m_settings(settings), m_photos(photos), m_progress(progress)
{}

void TerminalHost::beginRun()
{
    m_progress.begin(int(m_photos.size()));
}

convert::ConversionSettings TerminalHost::readSettings()
{
    convert::ConversionSettings settings = m_settings;
    // The date when the run starts, as the window takes it.
    settings.naming.DateText = convert::DateText(QDate::currentDate(), QLocale::system());
    return settings;
}

int TerminalHost::entryCount()
{
    return int(m_photos.size());
}

QStringList TerminalHost::entryPaths()
{
    return m_photos;
}

void TerminalHost::stepProgress()
{
    m_progress.step(m_photos.value(m_stepped++));
}

QString TerminalHost::entryPath(int n)
{
    return m_photos.value(n);
}

QStringList TerminalHost::entryPaths(int first, int count)
{
    return m_photos.mid(qMax(0, first), qMax(0, count));
}

void TerminalHost::restoreIdle()
{
    m_progress.end();
}

namespace {

void printTo(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

bool isTerminal(FILE *stream)
{
#ifdef Q_OS_UNIX
    return ::isatty(::fileno(stream)) == 1;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

// Longest file name in bytes the output folder takes.
qsizetype nameLimitOf(const QString &folder)
{
#ifdef Q_OS_UNIX
    const long limit = ::pathconf(encodeLocalFileName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
#else
    Q_UNUSED(folder);
    return 255;
#endif
}

// The longest output name of the run, when it is longer than the output
// folder's file system takes; empty when every name fits.
QString tooLongOutputName(const convert::NamingSettings &naming, const QStringList &photos,
                          const QString &folder)
{
    const qsizetype limit = nameLimitOf(folder);
    QString longest;
    qsizetype longestBytes = 0;
    for (int n = 0; n < photos.size(); ++n) {
        const auto path = convert::OutputPathOf(naming, n, photos.at(n));
        if (!path)
            continue;
        const QString name = convert::FileNameOfPath(*path);
        const qsizetype bytes = encodeLocalFileName(name).size();
        if (bytes > longestBytes) {
            longestBytes = bytes;
            longest = name;
        }
    }
    return longestBytes > limit ? longest : QString();
}

int convertInTerminal(const CommandLine &commandLine)
{
    TerminalInterrupt interrupt;
    TerminalProgress progress(stderr, isTerminal(stderr));

    const QString outputFolder = QDir::cleanPath(commandLine.outputFolder);
    const TerminalInputs inputs =
        CollectInputs(commandLine.inputs, TerminalInterrupt::flag(), outputFolder);
    for (const QString &skipped : inputs.skipped)
        progress.print(
            QStringLiteral("跳过（不是 .jpg 或 .jpeg 文件）：%1").arg(TerminalName(skipped)));
    if (TerminalInterrupt::flag().load()) {
        progress.print(QStringLiteral("已中断，没有转换任何图片。"));
        return ExitInterrupted;
    }

    if (!QDir().mkpath(outputFolder)) {
        QString why;
#ifdef Q_OS_UNIX
        // Qt does not say why; making the last level again does.
        if (::mkdir(encodeLocalFileName(outputFolder).constData(), 0777) != 0) {
            const int error = errno == EEXIST ? ENOTDIR : errno;
            why = QStringLiteral("：%1 [%2]").arg(convert::SystemErrorText(error),
                                                 convert::SystemErrorTag(error));
        }
#endif
        progress.print(QStringLiteral("无法建立新图片的存放目录：%1").arg(TerminalName(outputFolder)) +
                       why);
        return ExitSomeFailed;
    }

    convert::ConversionSettings settings;
    settings.rule = commandLine.rule;
    settings.quality = commandLine.quality;
    settings.naming.OutputFolder = convert::FolderFieldText(outputFolder);
    settings.naming.SchemeIndex = commandLine.scheme;
    settings.naming.CustomText = commandLine.customText;
    // A custom name part the file system cannot take would fail every photo,
    // each after its decode: refused before the run, counted in bytes.
    if (settings.naming.SchemeIndex == convert::SchemeCustomAndNumber) {
        if (const QString name = tooLongOutputName(settings.naming, inputs.photos, outputFolder);
            !name.isEmpty()) {
            progress.print(QStringLiteral("jpegbatch：--custom 的文字太长：新文件名“%1”有 %2 "
                                          "字节，超过了存放目录所在文件系统的上限 %3 字节")
                               .arg(TerminalName(name))
                               .arg(encodeLocalFileName(name).size())
                               .arg(nameLimitOf(outputFolder)));
            return ExitUsageError;
        }
    }
    TerminalHost host(settings, inputs.photos, progress);

    convert::ConversionJob job(host);
    if (commandLine.workers > 0)
        job.setWorkerCount(commandLine.workers);
    QEventLoop loop;
    convert::ConversionReport report;
    QObject::connect(&job, &convert::ConversionJob::finished, &loop,
                     [&](const convert::ConversionReport &finished) {
                         report = finished;
                         loop.quit();
                     });
    QObject::connect(&interrupt, &TerminalInterrupt::interrupted, &job, [&] {
        progress.print(QStringLiteral("正在停止：当前的图片处理完后结束……"));
        job.requestStop();
    });
    if (!TerminalInterrupt::flag().load() && job.start())
        loop.exec();
    progress.end();

    const bool interrupted = TerminalInterrupt::flag().load();
    progress.print(SummaryText(report, inputs.problems, interrupted));
    return ExitStatusOf(report, inputs.problems, interrupted);
}

} // namespace

int RunInTerminal(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        printTo(stdout, UsageText());
        return ExitAllWritten;
    case CommandLine::Action::ShowVersion:
        printTo(stdout, VersionText());
        return ExitAllWritten;
    case CommandLine::Action::UsageError:
        printTo(stderr, QStringLiteral("jpegbatch：%1\n用 jpegbatch --help 查看用法。\n")
                            .arg(commandLine.error));
        return ExitUsageError;
    case CommandLine::Action::Convert:
        return convertInTerminal(commandLine);
    case CommandLine::Action::OpenWindow:
        break;
    }
    return ExitUsageError;
}
