// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_conversion.h"

#include "app/terminal_inputs.h"
#include "app/terminal_interrupt.h"
#include "app/terminal_naming.h"
#include "app/terminal_output.h"
#include "app/terminal_plan.h"
#include "convert/jpeg_saving.h"
#include "platform/local_file_name.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace app {

// Clamps the slice to the list: with 10 photos, {8, 5} gives first 8 and count 2, and {3, -1}
// gives count 7, a negative count meaning the rest. m_count is worked out from m_first, so m_first
// must stay declared before it in the class.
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

// Hands out a copy. A date already set is kept, as the one convertInTerminal() fills in, so a run
// that passes midnight does not change its names half way.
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

// The whole list, photos outside the slice included: an index into it matches entryPath() only
// when the slice starts at 0.
QStringList TerminalHost::entryPaths()
{
    return m_photos;
}

// Counts its own calls to know which photo to name, so it relies on one call per entry; calls
// beyond the slice name an empty path.
void TerminalHost::stepProgress()
{
    m_progress.step(entryPath(m_stepped++));
}

// `n` counts within the slice: with m_first 8, entry 1 is item 9 of the whole list. Outside the
// slice the answer is an empty string.
QString TerminalHost::entryPath(int n)
{
    return n >= 0 && n < m_count ? m_photos.value(m_first + n) : QString();
}

// Both numbers are cut to the slice, so neighbours from another shard cannot slip in: with m_first
// 8 and m_count 2, (1, 5) gives item 9 alone. A negative count gives an empty list.
QStringList TerminalHost::entryPaths(int first, int count)
{
    const int from = qBound(0, first, m_count);
    return m_photos.mid(m_first + from, qBound(0, count, m_count - from));
}

// Month and day are not padded: the fifth of March ends in "3-5", not "03-05".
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

// False, with errno kept, when the stream could not take the text (a full
// disk under `> file`, /dev/full).
bool printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = TerminalBytes(text);
    // Cleared first, so that an error left by an earlier call is not given as the reason for this
    // one.
    errno = 0;
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    const int writeError = errno;
    // The flush is part of the check: fwrite may only fill the stream's buffer, and a full disk
    // then shows no sooner than here.
    if (std::fflush(stream) != 0 || !written || std::ferror(stream)) {
        if (written && writeError != 0)
            errno = writeError;
        // Callers turn errno into a message, so a failure without a code is given a general one.
        if (errno == 0)
            errno = EIO;
        // The error flag would otherwise stick to the stream and make the next printTo() fail even
        // if its text got through.
        std::clearerr(stream);
        return false;
    }
    return true;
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
    // pathconf gives -1 both on failure, as for a folder that does not exist, and where there is
    // no fixed limit; NAME_MAX serves for both. The output folder is therefore made before this is
    // asked.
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
        // A photo without an output path has no name to measure.
        if (!path)
            continue;
        // The limit holds for one path component, so the folders in front do not count.
        const QString name = convert::FileNameOfPath(*path);
        // Bytes, not characters: in UTF-8 a Chinese character mostly takes three, so 100 of them
        // with ".jpg" make 304 bytes and break a limit of 255.
        const qsizetype bytes = platform::encodeLocalFileName(name).size();
        if (bytes > longestBytes) {
            longestBytes = bytes;
            longest = name;
        }
    }
    // If the longest name fits, so do the others; one comparison is enough.
    return longestBytes > limit ? longest : QString();
}

// "：磁盘空间已满 [ENOSPC]"
QString systemReason(int error)
{
    return QCoreApplication::translate("CommandLine", "：%1 [%2]")
        .arg(convert::SystemErrorText(error), convert::SystemErrorTag(error));
}

// The folders a keep-tree run writes into, made before it starts, and the
// leftovers of a killed run removed from each. One that cannot be made (a
// file in the way, a path too long) is said; only its own photos fail.
void makeSubFolders(const QString &outputFolder, const QStringList &subFolders,
                    TerminalProgress &progress)
{
    QStringList made;
    for (const QString &subFolder : subFolders) {
        // The list holds one item per photo, so the same folder comes up many times. An empty item
        // means the output folder itself, which the caller has already made.
        if (subFolder.isEmpty() || made.contains(subFolder))
            continue;
        // Noted before the attempt, so that a folder that cannot be made is reported once and not
        // again for each of its photos.
        made.append(subFolder);
        const QString folder = outputFolder + u'/' + subFolder;
        if (const int error = platform::makeFolderPath(folder); error != 0)
            progress.print(
                QCoreApplication::translate("CommandLine", "无法建立新图片的存放目录：%1")
                    .arg(TerminalName(folder)) +
                systemReason(error));
        else
            convert::RemoveLeftoverTemporaryFiles(folder);
    }
}

// What the report's name holds now, when that is anything but a regular
// file or nothing: the report never replaces a device, a FIFO or a folder,
// nor writes through a link.
QString nonRegularKind(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    // lstat looks at the link itself, so a link to a regular file, or to nothing, still counts as
    // a link. When lstat fails the name is taken as free, and a real obstacle comes out when the
    // report is written.
    if (::lstat(platform::encodeLocalFileName(path).constData(), &status) != 0 ||
        S_ISREG(status.st_mode))
        return {};
    if (S_ISLNK(status.st_mode))
        return QCoreApplication::translate("CommandLine", "符号链接");
    if (S_ISDIR(status.st_mode))
        return QCoreApplication::translate("CommandLine", "目录");
    if (S_ISFIFO(status.st_mode))
        return QCoreApplication::translate("CommandLine", "命名管道");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QCoreApplication::translate("CommandLine", "设备");
    // Regular files, links, folders, FIFOs and devices are ruled out by now, which leaves the
    // socket among the standard file types.
    return QCoreApplication::translate("CommandLine", "套接字");
#else
    Q_UNUSED(path);
    return {};
#endif
}

QString nonRegularReportText(const QString &path, const QString &kind)
{
    return QCoreApplication::translate("CommandLine",
                                       "--report 的“%1”是%2，不是普通文件：报告只写成普通文件"
                                       "或新的文件名")
        .arg(TerminalName(path), kind);
}

// The whole report, written as outputs are: complete or not at all. False
// (and said why) when it could not be.
bool writeReport(const QString &path, const QByteArray &lines, TerminalProgress &progress)
{
    // Prints the reason and returns false, so each failure below is a single return. Path and
    // reason go into one arg() call: a "%2" inside a file name is then not mistaken for a
    // placeholder.
    const auto cannot = [&](const QString &why) {
        progress.print(QCoreApplication::translate("CommandLine", "无法写入报告：%1%2")
                           .arg(TerminalName(path), why));
        return false;
    };
    // Checked before the run too; what took the name since is not replaced.
    if (const QString kind = nonRegularKind(path); !kind.isEmpty())
        return cannot(QCoreApplication::translate("CommandLine", "：它是%1").arg(kind));
    // Shards name their reports in a folder of their own.
    const QString folder = QFileInfo(path).path();
    if (const int error = platform::makeFolderPath(folder); error != 0)
        return cannot(systemReason(error));
    const convert::SaveResult saved = convert::WriteFileAtomically(path, lines);
    // A failure that carries no system error is shown as EIO rather than as error 0, which would
    // read as success.
    if (!saved)
        return cannot(systemReason(saved.systemError != 0 ? saved.systemError : EIO));
    return true;
}

// The entry a signal ended the run with: 128 + its number, as a shell
// reports it.
int interruptedStatus()
{
    // SIGINT, number 2, gives 130 and SIGTERM, number 15, gives 143. Without a recorded number the
    // general interrupted status is used.
    const int signal = TerminalInterrupt::signalNumber();
    return signal > 0 ? 128 + signal : ExitInterrupted;
}

// Carries a conversion from command line to exit status: settle the shard, list the inputs, settle
// the names, then either print the plan or make the folders and run the job. Inputs and shared
// names are worked out on the whole list and only then cut to this shard's slice, so that separate
// shards come to the same decisions without talking to each other. The command line is taken by
// value because an automatic shard index is written back into it.
int convertInTerminal(CommandLine commandLine)
{
    TerminalInterrupt interrupt;
    // Messages and progress go to stderr, which leaves stdout to the dry-run plan alone, fit for a
    // pipe.
    TerminalProgress progress(stderr, isTerminal(stderr));

    // Index 0 stands for "auto"; real indexes count from 1.
    if (commandLine.shardIndex == 0) {
        const convert::AutoShard shard = convert::ResolveAutoShard(
            commandLine.shardCount, [](const char *name) { return qgetenv(name); });
        if (shard.error != convert::AutoShard::None) {
            QString why;
            // Either no variable was set, or the one found holds an unusable value. The range
            // shown starts at firstIndex: 4 shards counted from 0 allow 0 to 3, counted from 1
            // they allow 1 to 4.
            if (shard.error == convert::AutoShard::NotSet)
                why = QCoreApplication::translate(
                          "CommandLine",
                          "--shard auto/%1 从 SLURM_ARRAY_TASK_ID、JOB_COMPLETION_INDEX 或 "
                          "PARALLEL_SEQ 取得段号，但它们都没有设置")
                          .arg(commandLine.shardCount);
            else
                why = QCoreApplication::translate(
                          "CommandLine", "--shard auto/%1：%2=“%3”不是 %4 到 %5 之间的整数")
                          .arg(QString::number(commandLine.shardCount), shard.variable,
                               TerminalName(shard.value), QString::number(shard.firstIndex),
                               QString::number(shard.firstIndex + commandLine.shardCount - 1));
            progress.print(QCoreApplication::translate(
                               "CommandLine", "jpegbatch：%1\n用 jpegbatch --help 查看用法。\n")
                               .arg(why));
            return ExitUsageError;
        }
        // Said aloud so that the log of an array job shows which part this task took and from
        // which variable.
        progress.print(QCoreApplication::translate(
                           "CommandLine", "--shard auto：%1=%2（从 %3 起数），转换第 %4/%5 段")
                           .arg(shard.variable, shard.value)
                           .arg(shard.firstIndex)
                           .arg(shard.index)
                           .arg(commandLine.shardCount));
        // The slice and the choice of the reporting shard below both need the real index.
        commandLine.shardIndex = shard.index;
    }

    const bool reporting = !commandLine.reportFile.isEmpty();
    if (reporting) {
        // Asked before any work, so that a long conversion does not end with a report that cannot
        // be written. writeReport() asks again, since the name may be taken meanwhile.
        if (const QString kind = nonRegularKind(commandLine.reportFile); !kind.isEmpty()) {
            progress.print(QCoreApplication::translate(
                               "CommandLine", "jpegbatch：%1\n用 jpegbatch --help 查看用法。\n")
                               .arg(nonRegularReportText(commandLine.reportFile, kind)));
            return ExitUsageError;
        }
    }

    const QString outputFolder = QDir::cleanPath(commandLine.outputFolder);
    const TerminalInputs inputs =
        CollectInputs(commandLine.inputs, TerminalInterrupt::flag(), outputFolder,
                      commandLine.otherInputs, commandLine.jpegInputs);
    // Every shard lists the same inputs; only the first reports what added
    // nothing to the list.
    const bool reportsInputs = commandLine.shardIndex == 1;
    if (reportsInputs) {
        // The formats read, as --inputs names them, when JPEG is not all.
        const QString formats =
            ((commandLine.jpegInputs ? QStringList{QStringLiteral("jpeg")} : QStringList()) +
             commandLine.otherInputs)
                .join(u',');
        for (const QString &skipped : inputs.skipped)
            progress.print(
                (inputs.jpegOnly
                     ? QCoreApplication::translate("CommandLine",
                                                   "跳过（不是 .jpg 或 .jpeg 文件）：%1")
                     : QCoreApplication::translate(
                           "CommandLine", "跳过（不是 --inputs %1 所列格式的文件）：%2")
                           .arg(formats))
                    .arg(TerminalName(skipped)));
    }
    if (reportsInputs) {
        // Only a warning: the run goes on.
        if (const QString holder = InputFolderHolding(commandLine.inputs, outputFolder);
            !holder.isEmpty())
            progress.print(QCoreApplication::translate(
                               "CommandLine", "注意：存放目录 %1 在要转换的目录 %2 之中；"
                                              "这次写入的新图片可能在以后的转换中被当作照片")
                               .arg(TerminalName(outputFolder), TerminalName(holder)));
    }
    // A signal may have cut the listing short, and a partial list would give wrong slices and
    // wrong numbers, so nothing is built on it.
    if (TerminalInterrupt::flag().load()) {
        progress.print(QCoreApplication::translate("CommandLine", "已中断，没有转换任何图片。"));
        return interruptedStatus();
    }

    // The whole list is built as one run builds it; this run takes its slice.
    const convert::EntrySlice slice = convert::ShardSlice(
        int(inputs.photos.size()), commandLine.shardIndex, commandLine.shardCount);
    const QStringList photos = inputs.photos.mid(slice.first, slice.count);
    // Cut exactly like `photos`, so that item n of both belongs to the same photo; empty when the
    // tree is not kept.
    const QStringList subFolders =
        commandLine.keepTree ? inputs.subFolders.mid(slice.first, slice.count) : QStringList();
    // Problems with the inputs belong to no slice. Only shard 1 carries them, so that the shards'
    // reports put together hold each one once; the others pass an empty list and a null pointer.
    const QList<InputProblem> problems = reportsInputs ? inputs.problems : QList<InputProblem>();
    const TerminalInputs *unlisted = reportsInputs ? &inputs : nullptr;

    convert::ConversionSettings settings;
    settings.rule = commandLine.rule;
    settings.quality = commandLine.quality;
    settings.options = commandLine.options;
    settings.naming.OutputFolder = convert::FolderFieldText(outputFolder);
    settings.naming.SchemeIndex = commandLine.scheme;
    settings.naming.CustomText = commandLine.customText;
    settings.naming.DateText = CommandLineDateText(QDate::currentDate());
    // Numbering starts at the slice's place in the whole list, so that shards neither repeat a
    // number nor differ from an undivided run: a slice that begins at item 40 starts with 40, not
    // 0.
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
        // The same naming seen from the whole list. First number, subfolders and fields must
        // change together, because all three are read with an index into inputs.photos here and
        // with an index into the slice in `settings`.
        convert::NamingSettings whole = settings.naming;
        whole.FirstNumber = 0;
        whole.SubFolders = commandLine.keepTree ? inputs.subFolders : QStringList();
        whole.Fields = fields;
        // A template that cannot give one name twice needs no search through the list.
        if (convert::TemplateMayRepeat(commandLine.nameTemplate)) {
            if (const auto shared = SharedNameText(whole, inputs.photos)) {
                progress.print(*shared);
                return ExitUsageError;
            }
        }
        // Back to this shard's own photos, in step with `photos` and `subFolders`.
        settings.naming.Fields = fields.mid(slice.first, slice.count);
    }
    // Further sizes: the run's names with their suffix, and under a template
    // their own {w} and {h}. No two outputs of the whole list may share a
    // name, whatever the template.
    if (!settings.options.also.isEmpty()) {
        convert::NamingSettings whole = settings.naming;
        whole.FirstNumber = 0;
        whole.SubFolders = commandLine.keepTree ? inputs.subFolders : QStringList();
        QList<convert::NamingSettings> wholeAlso;
        for (const convert::PhotoOptions::FurtherSize &further : settings.options.also) {
            convert::NamingSettings naming = settings.naming;
            naming.Suffix = further.suffix;
            convert::NamingSettings wholeNaming = whole;
            wholeNaming.Suffix = further.suffix;
            if (!commandLine.nameTemplate.isEmpty()) {
                // Worked out anew for each size, since its rule differs from the main one; the
                // whole list serves the comparison and the slice serves the run.
                const QList<convert::NameFields> fields = NameFieldsOf(
                    inputs.photos, commandLine.nameTemplate, further.rule, settings.options);
                wholeNaming.Fields = fields;
                naming.Fields = fields.mid(slice.first, slice.count);
            }
            // Kept in the order of options.also: the dry run pairs the two lists by index.
            settings.alsoNaming.append(naming);
            wholeAlso.append(wholeNaming);
        }
        // `whole` was copied from the run's settings and so still holds the fields of the slice
        // alone; the comparison needs those of the full list.
        if (!commandLine.nameTemplate.isEmpty())
            whole.Fields = NameFieldsOf(inputs.photos, commandLine.nameTemplate, settings.rule,
                                        settings.options);
        // Needed without a template too: where names come from the photos, the suffix "-s" gives
        // "a.jpg" the name that "a-s.jpg" has in the main size.
        if (const auto shared = SharedSizeNameText(whole, wholeAlso, inputs.photos)) {
            progress.print(*shared);
            return ExitUsageError;
        }
    }

    QStringList outputs;
    // A photo without an output path gets an empty string instead of being left out, so that
    // outputs[n] stays the output of photos[n] in the report.
    for (int n = 0; n < photos.size(); ++n)
        outputs.append(convert::OutputPathOf(settings.naming, n, photos[n]).value_or(QString()));
    QList<QStringList> furtherOutputs;
    // One list per further size, each as long as `photos`.
    for (const convert::NamingSettings &naming : settings.alsoNaming) {
        QStringList paths;
        for (int n = 0; n < photos.size(); ++n)
            paths.append(convert::OutputPathOf(naming, n, photos[n]).value_or(QString()));
        furtherOutputs.append(paths);
    }

    // More shards than photos: this one has nothing to do, which is no
    // failure of the job. A whole list that is empty still is (status 3).
    if (photos.isEmpty() && !inputs.photos.isEmpty()) {
        progress.print(
            QCoreApplication::translate("CommandLine", "第 %1/%2 段没有图片：整个列表只有 %3 张。")
                .arg(commandLine.shardIndex)
                .arg(commandLine.shardCount)
                .arg(inputs.photos.size()));
        for (const InputProblem &problem : problems)
            progress.print(QCoreApplication::translate("CommandLine", "失败：%1：%2 [%3]")
                               .arg(TerminalName(problem.path), InputProblemText(problem),
                                    FailureTag(problem.kind)));
        // Having no photos is a success in itself; only problems with the inputs make this a
        // failure.
        int status = problems.isEmpty() ? ExitAllWritten : ExitSomeFailed;
        // The report is written even without photos, so that whoever gathers the shards' reports
        // finds one from this shard as well.
        if (reporting &&
            !writeReport(commandLine.reportFile, ReportLines({}, {}, {}, unlisted), progress))
            status = ExitSomeFailed;
        return status;
    }

    // Stands before the output folder is made: a dry run creates nothing on disk except the
    // report, with its folder, when one is asked for.
    if (commandLine.dryRun) {
        QString plan;
        for (int n = 0; n < photos.size(); ++n) {
            const auto output = convert::OutputPathOf(settings.naming, n, photos[n]);
            plan += DryRunLine(photos[n], output, settings.rule, settings.options) + u'\n';
            // The further sizes follow their photo's main line, so the plan reads photo by photo.
            for (qsizetype k = 0; k < settings.alsoNaming.size(); ++k) {
                const auto further = convert::OutputPathOf(settings.alsoNaming[k], n, photos[n]);
                plan += DryRunLine(photos[n], further, settings.options.also[k].rule,
                                   settings.options) +
                        u'\n';
            }
        }
        int status = problems.isEmpty() ? ExitAllWritten : ExitSomeFailed;
        if (!printTo(stdout, plan)) {
            // Taken at once, before the calls that build and print the message can change errno.
            const int error = errno;
            progress.print(QCoreApplication::translate("CommandLine", "无法写出计划：标准输出%1")
                               .arg(systemReason(error)));
            status = ExitSomeFailed;
        }
        for (const InputProblem &problem : problems)
            progress.print(QCoreApplication::translate("CommandLine", "失败：%1：%2 [%3]")
                               .arg(TerminalName(problem.path), InputProblemText(problem),
                                    FailureTag(problem.kind)));
        // Written even when stdout failed: the report may be the only copy of the plan that gets
        // through.
        if (reporting && !writeReport(commandLine.reportFile,
                                      PlannedReportLines(photos, outputs, unlisted, furtherOutputs), progress))
            status = ExitSomeFailed;
        return status;
    }

    // Must come before the subfolders, which lie inside it, and before the name check, which asks
    // this folder's file system for its limit.
    if (const int error = platform::makeFolderPath(outputFolder); error != 0) {
        progress.print(QCoreApplication::translate("CommandLine", "无法建立新图片的存放目录：%1")
                           .arg(TerminalName(outputFolder)) +
                       systemReason(error));
        return ExitSomeFailed;
    }
    makeSubFolders(outputFolder, subFolders, progress);

    // A custom name part the file system cannot take would fail every photo,
    // each after its decode: refused before the run, counted in bytes.
    if (settings.naming.SchemeIndex == convert::SchemeCustomAndNumber ||
        !settings.naming.Template.isEmpty() || !settings.alsoNaming.isEmpty()) {
        QString name = tooLongOutputName(settings.naming, photos, outputFolder);
        bool further = false;
        // The main name is looked at first, and a further size only while no name was found too
        // long. `further` remembers which it was, so that the message can name the right option.
        for (const convert::NamingSettings &naming : settings.alsoNaming) {
            if (name.isEmpty()) {
                name = tooLongOutputName(naming, photos, outputFolder);
                further = !name.isEmpty();
            }
        }
        if (!name.isEmpty()) {
            // With a template the template is named even when a further size is too long; --also
            // is named only without one, and --custom is what remains.
            const QString text =
                further && settings.naming.Template.isEmpty()
                    ? QCoreApplication::translate(
                          "CommandLine", "jpegbatch：--also 的新文件名太长：“%1”有 %2 "
                                         "字节，超过了存放目录所在文件系统的上限 %3 字节")
                : settings.naming.Template.isEmpty()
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
    // The host takes the whole list and cuts the slice itself, while the subfolders and fields in
    // `settings` are already cut. Entry n of the host and item n of those lists are then the same
    // photo.
    TerminalHost host(settings, inputs.photos, progress, slice);

    // Declared after the host it works on, so that it is destroyed first.
    convert::ConversionJob job(host);
    // Without a positive number the job keeps its own default.
    if (commandLine.workers > 0)
        job.setWorkerCount(commandLine.workers);
    QEventLoop loop;
    convert::ConversionReport report;
    QObject::connect(&job, &convert::ConversionJob::finished, &loop,
                     [&](const convert::ConversionReport &finished) {
                         report = finished;
                         loop.quit();
                     });
    // Only asks for a stop: the event loop keeps running until the job reports that it has
    // finished, so photos in work are completed and counted in the report.
    QObject::connect(&interrupt, &TerminalInterrupt::interrupted, &job, [&] {
        progress.print(
            QCoreApplication::translate("CommandLine", "正在停止：当前的图片处理完后结束……"));
        job.requestStop();
    });
    // A signal that came during the preparations keeps the job from starting. The loop is entered
    // only after a successful start, since without a running job no finished signal would end it.
    if (!TerminalInterrupt::flag().load() && job.start())
        loop.exec();
    // Also reached when the job did not start. restoreIdle() makes the same call, so end() has to
    // bear being called twice.
    progress.end();

    // Read once, so that the summary and the exit status agree even if a signal arrives between
    // them.
    const bool interrupted = TerminalInterrupt::flag().load();
    if (interrupted && report.count == 0)
        report.count = int(photos.size()); // stopped before the job began
    progress.print(SummaryText(report, problems, interrupted));
    int status = ExitStatusOf(report, problems, interrupted);
    // The signal's own number takes the place of the general status, so that a calling script can
    // tell SIGINT from SIGTERM.
    if (interrupted)
        status = interruptedStatus();
    // The test of `status` stands last so that the report is written whatever the outcome. A
    // failed report only spoils a full success; an interruption or failed photos keep their own
    // status.
    if (reporting &&
        !writeReport(commandLine.reportFile, ReportLines(photos, outputs, report, unlisted, furtherOutputs),
                     progress) &&
        status == ExitAllWritten)
        status = ExitSomeFailed;
    return status;
}

} // namespace

// Maps the parsed action to output and an exit status. Help and version count as failed when
// stdout does not take them, so that a script writing them to a full disk notices. OpenWindow is
// not a terminal action and falls through to the usage error.
int RunInTerminal(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        return printTo(stdout, UsageText()) ? ExitAllWritten : ExitSomeFailed;
    case CommandLine::Action::ShowVersion:
        return printTo(stdout, VersionText()) ? ExitAllWritten : ExitSomeFailed;
    case CommandLine::Action::UsageError:
        // Whether the message gets out does not matter here: the status is a usage error either
        // way.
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
