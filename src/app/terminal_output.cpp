// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_output.h"

#include "platform/local_file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#endif

namespace app {

// Turns the state and result of a conversion into what a terminal and a calling script see: tags,
// escaped names, progress, a summary and an exit status. Text is built as QString, with paths
// passed through TerminalName, and becomes bytes in TerminalProgress::write by way of
// TerminalBytes. That conversion depends on the character set RememberTerminalEncoding stored
// earlier. TerminalProgress keeps track of whether a bar stands unfinished on the line, so that
// whole lines can close it first.
QString FailureTag(convert::ConvertFailure reason)
{
    using convert::ConvertFailure;
    // Without a default case, a compiler that checks enum switches can point out a new reason that
    // has no tag yet.
    switch (reason) {
    case ConvertFailure::None:
        return {};
    case ConvertFailure::Undecodable:
        return QStringLiteral("unreadable");
    case ConvertFailure::NoSize:
        return QStringLiteral("no-size");
    case ConvertFailure::ZeroSize:
        return QStringLiteral("zero-size");
    case ConvertFailure::CannotCreateBitmap:
        return QStringLiteral("output-too-large");
    case ConvertFailure::CannotWrite:
        return QStringLiteral("cannot-write");
    case ConvertFailure::WouldReplaceListedPhoto:
        return QStringLiteral("would-replace-source");
    case ConvertFailure::InvalidName:
        return QStringLiteral("invalid-name");
    case ConvertFailure::TooLarge:
        return QStringLiteral("too-large");
    case ConvertFailure::TooManyScans:
        return QStringLiteral("too-many-scans");
    case ConvertFailure::DamagedData:
        return QStringLiteral("damaged");
    case ConvertFailure::CannotRead:
        return QStringLiteral("cannot-read");
    case ConvertFailure::OverSize:
        return QStringLiteral("over-size");
    case ConvertFailure::MetadataNotCarried:
        return QStringLiteral("metadata-dropped");
    }
    return {};
}

QString FailureTag(InputProblem::Kind kind)
{
    // Causes shared with the conversion go through the other overload, so that both carry the same
    // tag.
    switch (kind) {
    case InputProblem::Missing:
        return QStringLiteral("missing");
    case InputProblem::Unreadable:
        return FailureTag(convert::ConvertFailure::Undecodable);
    case InputProblem::TooLarge:
        return FailureTag(convert::ConvertFailure::TooLarge);
    case InputProblem::CannotRead:
        return FailureTag(convert::ConvertFailure::CannotRead);
    }
    return {};
}

QString TerminalName(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    QString shown;
    // A lower bound only: each escape makes the text longer than the name.
    shown.reserve(native.size());
    for (qsizetype i = 0; i < native.size(); ++i) {
        const QChar c = native.at(i);
        const char16_t u = c.unicode();
        // Tested before anything else, since such a unit stands for a raw byte and not for the
        // character its code would name.
        if (const int byte = platform::escapedByteAt(native, i); byte >= 0) {
            // A byte of a name that is not valid UTF-8.
            shown += QStringLiteral("\\x") + QString::number(byte, 16).toUpper();
            continue;
        }
        // Inside this switch `continue` moves on to the next character of the name, while `break`
        // leads to the test for other controls below.
        switch (u) {
        case u'\\':
            // Doubled where it is no separator, so that "\\n" in a name stays
            // apart from an escaped line break.
            shown += QDir::separator() == u'\\' ? QStringLiteral("\\") : QStringLiteral("\\\\");
            continue;
        case u'\n':
            shown += QStringLiteral("\\n");
            continue;
        case u'\r':
            shown += QStringLiteral("\\r");
            continue;
        case u'\t':
            shown += QStringLiteral("\\t");
            continue;
        default:
            break;
        }
        // Other controls (ESC starts the terminal's commands), C1 controls
        // and the marks that turn the direction of text around.
        const bool control = u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) ||
                             (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
                             u == 0x2028 || u == 0x2029;
        if (control)
            shown += QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

namespace {

// The terminal's character set, as the locale named it before Qt switched
// its own to UTF-8; empty for UTF-8 (or none: plain C gets UTF-8 too).
QByteArray &terminalCodeset()
{
    // Built at the first call, so it is ready however early in start-up it is used.
    static QByteArray codeset;
    return codeset;
}

} // namespace

void RememberTerminalEncoding()
{
#ifdef Q_OS_UNIX
    ::setlocale(LC_ALL, "");
    // This describes the environment's locale only because setlocale was called first; a program
    // otherwise starts in the C locale.
    const char *codeset = ::nl_langinfo(CODESET);
    // ANSI_X3.4-1968 is the C library's name for plain ASCII. On this path the environment is left
    // as it was.
    if (!codeset || !*codeset || qstricmp(codeset, "UTF-8") == 0 ||
        qstricmp(codeset, "ANSI_X3.4-1968") == 0)
        return;
    // Copied into the byte array, because a later setlocale may overwrite the string nl_langinfo
    // returned.
    terminalCodeset() = codeset;
    // Qt takes every locale for UTF-8 and says so at length when it is not;
    // the character type is given as UTF-8 instead, the language kept.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        // LC_ALL outranks the other variables, so LC_CTYPE would have no effect while it is set.
        // With LC_ALL=zh_CN.GB18030, that value moves to LANG and LC_MESSAGES, and the character
        // type alone becomes C.UTF-8.
        qunsetenv("LC_ALL");
        qputenv("LANG", all);
        qputenv("LC_MESSAGES", all);
    }
    qputenv("LC_CTYPE", "C.UTF-8");
#endif
}

QByteArray TerminalBytes(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
#ifdef Q_OS_UNIX
    const QByteArray &codeset = terminalCodeset();
    if (codeset.isEmpty())
        return utf8;
    // TRANSLIT lets iconv put a similar character in place of a missing one before it gives up. If
    // the conversion is not available at all, the text goes out as UTF-8.
    const iconv_t convert = ::iconv_open((codeset + "//TRANSLIT").constData(), "UTF-8");
    if (convert == iconv_t(-1))
        return utf8;
    // Four bytes of room for each byte of input and 16 to spare: 10 bytes of UTF-8 get 56.
    QByteArray out(utf8.size() * 4 + 16, Qt::Uninitialized);
    char *in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char *to = out.data();
    size_t toLeft = size_t(out.size());
    while (inLeft > 0) {
        // iconv advances both pointers and both counts as it works, so after an error the next
        // round resumes at the character that stopped it. Any result other than -1 means the whole
        // input was taken.
        if (::iconv(convert, &in, &inLeft, &to, &toLeft) != size_t(-1))
            break;
        // Other errors, such as a full output buffer, end the loop, and what was converted so far
        // is returned.
        if (errno != EILSEQ || toLeft == 0)
            break;
        // A character the locale cannot show: a question mark for it.
        *to++ = '?';
        --toLeft;
        // Steps over the lead byte and then its continuation bytes (10xxxxxx). For C3 A9 both go
        // and one question mark stands for them; left in place, A9 would be invalid input by
        // itself.
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (quint8(*in) & 0xC0) == 0x80);
    }
    ::iconv(convert, nullptr, nullptr, &to, &toLeft);
    ::iconv_close(convert);
    // Measured after the flush, which may add bytes that return a stateful character set to its
    // initial state.
    out.truncate(to - out.data());
    return out;
#else
    return utf8;
#endif
}

QString ProgressLine(int done, int count, const QString &path)
{
    // The path is filled in last, so that a "%1" within a file name is not taken for a
    // placeholder.
    return QStringLiteral("[%1/%2] %3").arg(done).arg(count).arg(TerminalName(path));
}

QString ProgressBarText(int done, int count, int width)
{
    // Bounded and rounded down, so the bar is full only at the end: 45 of 120 at width 30 gives
    // 1350 / 120 = 11 signs. The product is 64-bit to keep it from overflowing, and a count of 0
    // shows a full bar.
    const int filled = count > 0 ? int(qint64(width) * qBound(0, done, count) / count) : width;
    // Padded to the widest form, two numbers and a slash, so that what follows does not shift:
    // "45/120" takes 7 places, as "120/120" does.
    const QString counts = QString::number(done) + u'/' + QString::number(count);
    return u'[' + QString(filled, u'#') + QString(width - filled, u'.') + QStringLiteral("]  ") +
           counts.rightJustified(2 * QString::number(count).size() + 1);
}

namespace {

// " [tag]", and " [ENOSPC]" after it where the system gave a reason.
QString tagsOf(const QString &tag, int systemError)
{
    QString tags = QStringLiteral(" [%1]").arg(tag);
    if (systemError != 0)
        tags += QStringLiteral(" [%1]").arg(convert::SystemErrorTag(systemError));
    return tags;
}

} // namespace

QString SummaryText(const convert::ConversionReport &report, const QList<InputProblem> &problems,
                    bool interrupted)
{
    const qsizetype notConverted = report.failures.size() + problems.size();
    // The interrupt is tested first, so a run stopped before it wrote anything does not claim that
    // there was nothing to convert.
    QString text;
    if (interrupted)
        text = QCoreApplication::translate("CommandLine", "转换已中断! 已写入 %1 张")
                   .arg(report.written);
    else if (report.count == 0 && problems.isEmpty())
        text = QCoreApplication::translate("CommandLine", "没有可转换的图片");
    else
        text = QCoreApplication::translate("CommandLine", "图片转换完成! 已写入 %1 张")
                   .arg(report.written);
    if (report.replaced > 0)
        text += QCoreApplication::translate("CommandLine", "（其中 %1 张替换了同名的已有文件）")
                    .arg(report.replaced);
    if (report.keptOwnSize > 0)
        text +=
            QCoreApplication::translate("CommandLine", "（其中 %1 张比规则尺寸小，按原尺寸写入）")
                .arg(report.keptOwnSize);
    if (notConverted > 0)
        text += QCoreApplication::translate("CommandLine", "，%1 张未能转换").arg(notConverted);
    text += QCoreApplication::translate("CommandLine", "。\n");

    // Both values go into one arg() call, which replaces them in a single pass; a "%2" in a name
    // stays as it is.
    for (const InputProblem &problem : problems)
        text += QCoreApplication::translate("CommandLine", "失败：%1：%2")
                    .arg(TerminalName(problem.path), InputProblemText(problem)) +
                tagsOf(FailureTag(problem.kind), problem.systemError) + u'\n';
    for (const convert::ConversionFailureEntry &failure : report.failures)
        text += QCoreApplication::translate("CommandLine", "失败：%1")
                    .arg(convert::FailureLineText(failure, TerminalName)) +
                tagsOf(FailureTag(failure.reason), failure.systemError) + u'\n';
    // These entries were written, so they are notes and do not count among the photos not
    // converted above.
    for (const convert::ConversionFailureEntry &damaged : report.damaged + report.metadataDropped)
        text += QCoreApplication::translate("CommandLine", "注意：%1")
                    .arg(convert::FailureLineText(damaged, TerminalName)) +
                tagsOf(FailureTag(damaged.reason), damaged.systemError) + u'\n';
    if (!report.abortReason.isEmpty())
        text += QCoreApplication::translate("CommandLine", "转换因出错而中止：%1\n")
                    .arg(report.abortReason);
    // With 120 entries and 45 begun, 75 are reported here.
    if (const int notReached = report.count - report.begun; notReached > 0)
        text += QCoreApplication::translate("CommandLine", "转换已停止，%1 张图片未处理。\n")
                    .arg(notReached);
    return text;
}

int ExitStatusOf(const convert::ConversionReport &report, const QList<InputProblem> &problems,
                 bool interrupted)
{
    // An interrupt outranks failures: a stopped run gives this status even if some photos failed
    // too.
    if (interrupted)
        return ExitInterrupted;
    // An abort reason rules this status out, so a run that broke off before its first photo counts
    // as failed.
    if (report.count == 0 && problems.isEmpty() && report.abortReason.isEmpty())
        return ExitNothingToConvert;
    // The comparison of begun with count catches a run that ended early without any entry having
    // failed.
    const bool complete = report.allWritten() && report.begun == report.count &&
                          report.abortReason.isEmpty() && problems.isEmpty();
    return complete ? ExitAllWritten : ExitSomeFailed;
}

// --- TerminalProgress --------------------------------------------------------

namespace {

// Brackets, bar and two spaces take 34 columns; with counts up to 120/120 (7), a space and the
// name (24) that makes 66.
constexpr int kBarWidth = 30;
// Room left on an 80-column line for the photo's name beside the bar.
constexpr int kBarNameLength = 24;

} // namespace

void TerminalProgress::begin(int count)
{
    m_count = count;
    m_done = 0;
}

void TerminalProgress::step(const QString &path)
{
    // Raised before it is shown, so the first photo reads 1 and not 0.
    ++m_done;
    if (!m_asBar) {
        write(ProgressLine(m_done, m_count, path) + u'\n');
        return;
    }
    QString name = TerminalName(QFileInfo(path).fileName());
    // Cut to 23 characters and an ellipsis, 24 in all.
    if (name.size() > kBarNameLength)
        name = name.left(kBarNameLength - 1) + QChar(0x2026);
    // "\r" and a clearing of the rest of the line: the name before may have
    // been longer.
    write(u'\r' + ProgressBarText(m_done, m_count, kBarWidth) + u' ' + name +
          QStringLiteral("\x1b[K"));
    // The cursor now rests on an unfinished line, which end() has to close.
    m_barShown = true;
}

void TerminalProgress::end()
{
    // The flag makes a repeated call harmless: the line break is written once per bar.
    if (m_barShown)
        write(QStringLiteral("\n"));
    m_barShown = false;
}

void TerminalProgress::print(const QString &text)
{
    // Otherwise the text would continue on the bar's line.
    end();
    write(text.endsWith(u'\n') ? text : text + u'\n');
}

void TerminalProgress::write(const QString &text)
{
    // A closed or broken stream (the reader of a pipe gone) is no reason to
    // stop converting: what cannot be written is dropped.
    const QByteArray bytes = TerminalBytes(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    // The bar has no line break, so a line-buffered stream would hold it back without this.
    std::fflush(m_stream);
    std::clearerr(m_stream);
}

} // namespace app
