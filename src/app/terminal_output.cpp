#include "app/terminal_output.h"

#include <QDir>
#include <QFileInfo>

QString FailureTag(convert::ConvertFailure reason)
{
    using convert::ConvertFailure;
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
    case ConvertFailure::DamagedData:
        return QStringLiteral("damaged");
    }
    return {};
}

QString FailureTag(InputProblem::Kind kind)
{
    switch (kind) {
    case InputProblem::Missing:
        return QStringLiteral("missing");
    case InputProblem::Unreadable:
        return FailureTag(convert::ConvertFailure::Undecodable);
    case InputProblem::TooLarge:
        return FailureTag(convert::ConvertFailure::TooLarge);
    }
    return {};
}

QString ProgressLine(int done, int count, const QString &path)
{
    return QStringLiteral("[%1/%2] %3").arg(done).arg(count).arg(QDir::toNativeSeparators(path));
}

QString ProgressBarText(int done, int count, int width)
{
    const int filled = count > 0 ? int(qint64(width) * qBound(0, done, count) / count) : width;
    const QString counts = QString::number(done) + u'/' + QString::number(count);
    return u'[' + QString(filled, u'#') + QString(width - filled, u'.') + QStringLiteral("]  ") +
           counts.rightJustified(2 * QString::number(count).size() + 1);
}

QString SummaryText(const convert::ConversionReport &report, const QList<InputProblem> &problems)
{
    const qsizetype notConverted = report.failures.size() + problems.size();
    QString text = QStringLiteral("图片转换完成! 已写入 %1 张").arg(report.written);
    if (notConverted > 0)
        text += QStringLiteral("，%1 张未能转换").arg(notConverted);
    text += QStringLiteral("。\n");

    for (const InputProblem &problem : problems)
        text += QStringLiteral("失败：%1：%2 [%3]\n")
                    .arg(QDir::toNativeSeparators(problem.path), InputProblemText(problem.kind),
                         FailureTag(problem.kind));
    for (const convert::ConversionFailureEntry &failure : report.failures)
        text += QStringLiteral("失败：%1 [%2]\n")
                    .arg(convert::FailureLineText(failure), FailureTag(failure.reason));
    for (const convert::ConversionFailureEntry &damaged : report.damaged)
        text += QStringLiteral("注意：%1 [%2]\n")
                    .arg(convert::FailureLineText(damaged), FailureTag(damaged.reason));
    if (!report.abortReason.isEmpty())
        text += QStringLiteral("转换因出错而中止：%1\n").arg(report.abortReason);
    if (const int notReached = report.count - report.begun; notReached > 0)
        text += QStringLiteral("转换已停止，%1 张图片未处理。\n").arg(notReached);
    return text;
}

int ExitStatusOf(const convert::ConversionReport &report, const QList<InputProblem> &problems,
                 bool interrupted)
{
    if (interrupted)
        return ExitInterrupted;
    const bool complete = report.allWritten() && report.begun == report.count &&
                          report.abortReason.isEmpty() && problems.isEmpty();
    return complete ? ExitAllWritten : ExitSomeFailed;
}

// --- TerminalProgress --------------------------------------------------------

namespace {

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
    ++m_done;
    if (!m_asBar) {
        write(ProgressLine(m_done, m_count, path) + u'\n');
        return;
    }
    QString name = QFileInfo(path).fileName();
    if (name.size() > kBarNameLength)
        name = name.left(kBarNameLength - 1) + QChar(0x2026);
    // "\r" and a clearing of the rest of the line: the name before may have
    // been longer.
    write(u'\r' + ProgressBarText(m_done, m_count, kBarWidth) + u' ' + name +
          QStringLiteral("\x1b[K"));
    m_barShown = true;
}

void TerminalProgress::end()
{
    if (m_barShown)
        write(QStringLiteral("\n"));
    m_barShown = false;
}

void TerminalProgress::print(const QString &text)
{
    end();
    write(text.endsWith(u'\n') ? text : text + u'\n');
}

void TerminalProgress::write(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
}
