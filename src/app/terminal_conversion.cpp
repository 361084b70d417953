// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_conversion.h"

#include "app/terminal_inputs.h"
#include "app/terminal_interrupt.h"
#include "app/terminal_naming.h"
#include "app/terminal_output.h"
#include "app/terminal_plan.h"
#include "platform/local_file_name.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace app {

TerminalHost::TerminalHost(const convert::ConversionSettings &settings, const QStringList &photos,
                           TerminalProgress &progress, convert::EntrySlice slice)
    : m_settings(settings), m_photos(photos), m_progress(progress),
      m_first(qBound(0, slice.first, int(photos.size()))),
      m_count(slice.count < 0 ? int(photos.size()) - m_first
                              : qMin(slice.count, int(photos.size()) - m_first))
{}

void TerminalHost::beginRun()
{
    m_progress.begin(m_count);
}

convert::ConversionSettings TerminalHost::readSettings()
{
    convert::ConversionSettings settings = m_settings;
    if (settings.naming.DateText.isEmpty())
        settings.naming.DateText = CommandLineDateText(QDate::currentDate());
    return settings;
}

int TerminalHost::entryCount()
{
    return m_count;
}

QStringList TerminalHost::entryPaths()
{
    return m_photos;
}

void TerminalHost::stepProgress()
{
    m_progress.step(entryPath(m_stepped++));
}

QString TerminalHost::entryPath(int n)
{
    return n >= 0 && n < m_count ? m_photos.value(m_first + n) : QString();
}

QStringList TerminalHost::entryPaths(int first, int count)
{
    const int from = qBound(0, first, m_count);
    return m_photos.mid(m_first + from, qBound(0, count, m_count - from));
}

QString CommandLineDateText(const QDate &date)
{
    // The same on every machine and under every locale, so that shards and
    // scripts agree: the year-month-day form the window shows under a
    // Chinese locale ("2026-12-15").
    return date.toString(QStringLiteral("yyyy-M-d"));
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
    const long limit = ::pathconf(platform::encodeLocalFileName(folder).constData(), _PC_NAME_MAX);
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
        const qsizetype bytes = platform::encodeLocalFileName(name).size();
        if (bytes > longestBytes) {
            longestBytes = bytes;
            longest = name;
        }
    }
    return longestBytes > limit ? longest : QString();
}

// The folders a keep-tree run writes into, made before it starts.
bool makeSubFolders(const QString &outputFolder, const QStringList &subFolders,
                    TerminalProgress &progress)
{
    QStringList made;
    for (const QString &subFolder : subFolders) {
        if (subFolder.isEmpty() || made.contains(subFolder))
            continue;
        made.append(subFolder);
        const QString folder = outputFolder + u'/' + subFolder;
        if (!QDir().mkpath(folder)) {
            progress.print(
                QCoreApplication::translate("CommandLine", "无法建立新图片的存放目录：%1")
                    .arg(QDir::toNativeSeparators(folder)));
            return false;
        }
    }
    return true;
}

int convertInTerminal(const CommandLine &commandLine)
{
    TerminalInterrupt interrupt;
    TerminalProgress progress(stderr, isTerminal(stderr));

    const QString outputFolder = QDir::cleanPath(commandLine.outputFolder);
    const TerminalInputs inputs =
        CollectInputs(commandLine.inputs, TerminalInterrupt::flag(), outputFolder,
                      commandLine.otherInputs, commandLine.jpegInputs);
    // Every shard lists the same inputs; only the first reports what added
    // nothing to the list.
    const bool reportsInputs = commandLine.shardIndex == 1;
    if (reportsInputs) {
        for (const QString &skipped : inputs.skipped)
            progress.print(
                QCoreApplication::translate("CommandLine", "跳过（不是 .jpg 或 .jpeg 文件）：%1")
                    .arg(TerminalName(skipped)));
    }
    if (TerminalInterrupt::flag().load()) {
        progress.print(QCoreApplication::translate("CommandLine", "已中断，没有转换任何图片。"));
        return ExitInterrupted;
    }

    // The whole list is built as one run builds it; this run takes its slice.
    const convert::EntrySlice slice = convert::ShardSlice(
        int(inputs.photos.size()), commandLine.shardIndex, commandLine.shardCount);
    const QStringList photos = inputs.photos.mid(slice.first, slice.count);
    const QStringList subFolders =
        commandLine.keepTree ? inputs.subFolders.mid(slice.first, slice.count) : QStringList();
    const QList<InputProblem> problems = reportsInputs ? inputs.problems : QList<InputProblem>();

    convert::ConversionSettings settings;
    settings.rule = commandLine.rule;
    settings.quality = commandLine.quality;
    settings.options = commandLine.options;
    settings.naming.OutputFolder = convert::FolderFieldText(outputFolder);
    settings.naming.SchemeIndex = commandLine.scheme;
    settings.naming.CustomText = commandLine.customText;
    settings.naming.DateText = CommandLineDateText(QDate::currentDate());
    settings.naming.FirstNumber = slice.first;
    settings.naming.SubFolders = subFolders;
    settings.naming.Extension = convert::ExtensionOf(settings.options.format);
    if (!commandLine.nameTemplate.isEmpty()) {
        settings.naming.Template = commandLine.nameTemplate;
        settings.naming.TakenFallback = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Settled for the whole list, so that shards agree and a name two
        // photos would share stops every shard before it writes.
        const QList<convert::NameFields> fields = NameFieldsOf(
            inputs.photos, commandLine.nameTemplate, settings.rule, settings.options);
        convert::NamingSettings whole = settings.naming;
        whole.FirstNumber = 0;
        whole.SubFolders = commandLine.keepTree ? inputs.subFolders : QStringList();
        whole.Fields = fields;
        if (convert::TemplateMayRepeat(commandLine.nameTemplate)) {
            if (const auto shared = SharedNameText(whole, inputs.photos)) {
                progress.print(*shared);
                return ExitUsageError;
            }
        }
        settings.naming.Fields = fields.mid(slice.first, slice.count);
    }

    QStringList outputs;
    for (int n = 0; n < photos.size(); ++n)
        outputs.append(convert::OutputPathOf(settings.naming, n, photos[n]).value_or(QString()));

    if (commandLine.dryRun) {
        QString plan;
        for (int n = 0; n < photos.size(); ++n) {
            const auto output = convert::OutputPathOf(settings.naming, n, photos[n]);
            plan += DryRunLine(photos[n], output, settings.rule, settings.options) + u'\n';
        }
        printTo(stdout, plan);
        for (const InputProblem &problem : problems)
            progress.print(QCoreApplication::translate("CommandLine", "失败：%1：%2 [%3]")
                               .arg(TerminalName(problem.path), InputProblemText(problem),
                                    FailureTag(problem.kind)));
        return problems.isEmpty() ? ExitAllWritten : ExitSomeFailed;
    }

    if (!QDir().mkpath(outputFolder)) {
        QString why;
#ifdef Q_OS_UNIX
        // Qt does not say why; making the last level again does.
        if (::mkdir(platform::encodeLocalFileName(outputFolder).constData(), 0777) != 0) {
            const int error = errno == EEXIST ? ENOTDIR : errno;
            why = QCoreApplication::translate("CommandLine", "：%1 [%2]")
                      .arg(convert::SystemErrorText(error), convert::SystemErrorTag(error));
        }
#endif
        progress.print(QCoreApplication::translate("CommandLine", "无法建立新图片的存放目录：%1")
                           .arg(TerminalName(outputFolder)) +
                       why);
        return ExitSomeFailed;
    }
    if (!makeSubFolders(outputFolder, subFolders, progress))
        return ExitSomeFailed;

    // A custom name part the file system cannot take would fail every photo,
    // each after its decode: refused before the run, counted in bytes.
    if (settings.naming.SchemeIndex == convert::SchemeCustomAndNumber ||
        !settings.naming.Template.isEmpty()) {
        if (const QString name = tooLongOutputName(settings.naming, photos, outputFolder);
            !name.isEmpty()) {
            const QString text =
                settings.naming.Template.isEmpty()
                    ? QCoreApplication::translate(
                          "CommandLine", "jpegbatch：--custom 的文字太长：新文件名“%1”有 %2 "
                                         "字节，超过了存放目录所在文件系统的上限 %3 字节")
                    : QCoreApplication::translate(
                          "CommandLine", "jpegbatch：--name-template 的新文件名太长：“%1”有 %2 "
                                         "字节，超过了存放目录所在文件系统的上限 %3 字节");
            progress.print(text.arg(TerminalName(name))
                               .arg(platform::encodeLocalFileName(name).size())
                               .arg(nameLimitOf(outputFolder)));
            return ExitUsageError;
        }
    }
    TerminalHost host(settings, inputs.photos, progress, slice);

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
        progress.print(
            QCoreApplication::translate("CommandLine", "正在停止：当前的图片处理完后结束……"));
        job.requestStop();
    });
    if (!TerminalInterrupt::flag().load() && job.start())
        loop.exec();
    progress.end();

    const bool interrupted = TerminalInterrupt::flag().load();
    progress.print(SummaryText(report, problems, interrupted));
    int status = ExitStatusOf(report, problems, interrupted);
    if (!commandLine.reportFile.isEmpty()) {
        QSaveFile file(commandLine.reportFile);
        // Shards name their reports in a folder of their own.
        QDir().mkpath(QFileInfo(commandLine.reportFile).absolutePath());
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(ReportLines(photos, outputs, report, reportsInputs ? &inputs : nullptr)) <
                0 ||
            !file.commit()) {
            progress.print(
                QCoreApplication::translate("CommandLine", "无法写入报告：%1（%2）")
                    .arg(TerminalName(commandLine.reportFile), file.errorString()));
            if (status == ExitAllWritten)
                status = ExitSomeFailed;
        }
    }
    return status;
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
        printTo(stderr, QCoreApplication::translate(
                            "CommandLine", "jpegbatch：%1\n用 jpegbatch --help 查看用法。\n")
                            .arg(commandLine.error));
        return ExitUsageError;
    case CommandLine::Action::Convert:
        return convertInTerminal(commandLine);
    case CommandLine::Action::OpenWindow:
        break;
    }
    return ExitUsageError;
}

} // namespace app
