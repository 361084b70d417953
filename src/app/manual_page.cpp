// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/manual_page.h"

#include <QMap>
#include <QStringList>

namespace app {

namespace {

// Terminal columns a character takes: two for the wide East Asian scripts
// and full-width forms, one otherwise (the help text is aligned for a
// terminal).
int columnsOf(QChar c)
{
    const char16_t u = c.unicode();
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                      (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                      (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                      (u >= 0xFFE0 && u <= 0xFFE6);
    return wide ? 2 : 1;
}

qsizetype indentOf(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i) == u' ')
        ++i;
    return i;
}

bool isHeading(const QString &line)
{
    return indentOf(line) == 0 && (line.endsWith(u':') || line.endsWith(u'：'));
}

bool isOptionLine(const QString &line)
{
    const qsizetype indent = indentOf(line);
    return indent > 0 && indent < line.size() && line.at(indent) == u'-';
}

// The column where an option line's description starts: after the first
// run of two blanks past the option itself; -1 without one.
int gapColumn(const QString &line)
{
    int column = 0;
    bool pastTerm = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (i > 0 && line.at(i) != u' ' && line.at(i - 1) == u' ' && i >= 2 &&
            line.at(i - 2) == u' ' && pastTerm)
            return column;
        if (line.at(i) != u' ')
            pastTerm = true;
        column += columnsOf(line.at(i));
    }
    return -1;
}

// The description column most option lines agree on.
int descriptionColumn(const QStringList &lines)
{
    QMap<int, int> votes;
    for (const QString &line : lines) {
        if (isOptionLine(line)) {
            const int column = gapColumn(line);
            if (column > 0)
                ++votes[column];
        }
    }
    int best = -1;
    int bestVotes = 0;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
        if (it.value() > bestVotes) {
            best = it.key();
            bestVotes = it.value();
        }
    }
    return best;
}

// An option line cut into the option and its description: at the common
// column where a blank stands just before it (an option longer than usual
// leaves a single blank there), else at its own first gap of two blanks.
std::pair<QString, QString> splitOption(const QString &line, int column)
{
    int at = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (at == column && i > 0 && line.at(i - 1) == u' ' && line.at(i) != u' ')
            return {line.left(i).trimmed(), line.mid(i).trimmed()};
        at += columnsOf(line.at(i));
    }
    const int own = gapColumn(line);
    if (own > 0 && own != column)
        return splitOption(line, own);
    return {line.trimmed(), QString()};
}

// Text escaped for roff: backslashes and minus signs (so that options copy
// as typed), and a leading dot or quote that would make a request.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else
            out += c;
    }
    if (out.startsWith(u'.') || out.startsWith(u'\''))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// Options and the program's name in bold, what stands for a value in italics.
QString term(const QString &text)
{
    QStringList words;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString word = parts.at(i);
        QString tail;
        if (word.endsWith(u',')) {
            word.chop(1);
            tail = QStringLiteral(",");
        }
        const bool bold = word.startsWith(u'-') || (i == 0 && !word.startsWith(u'['));
        words.append((bold ? QStringLiteral("\\fB") : QStringLiteral("\\fI")) + escaped(word) +
                     QStringLiteral("\\fR") + tail);
    }
    return words.join(u' ');
}

bool endsSentence(const QString &line)
{
    const QString text = line.trimmed();
    return text.endsWith(u'.') || text.endsWith(u'。') || text.endsWith(u'!') ||
           text.endsWith(u'！') || text.endsWith(u'?') || text.endsWith(u'？');
}

// Section names in capitals, as manual pages have them, where the heading
// is only words ("Other options" but not "Size rules (default --longest)").
QString sectionName(const QString &heading)
{
    for (const QChar c : heading) {
        if (!(c.isLetter() || c == u' '))
            return heading;
    }
    return heading.toUpper();
}

class PageWriter {
public:
    explicit PageWriter(QString &out) : m_out(out) {}

    // A request or a line already in roff.
    void request(const QString &line)
    {
        endExample();
        m_out += line + u'\n';
    }
    void text(const QString &line) { m_out += escaped(line) + u'\n'; }
    void exampleLine(const QString &line)
    {
        if (!m_inExample) {
            m_out += QStringLiteral(".PP\n.RS 4\n.nf\n");
            m_inExample = true;
        }
        m_out += escaped(line) + u'\n';
    }
    void endExample()
    {
        if (m_inExample)
            m_out += QStringLiteral(".fi\n.RE\n");
        m_inExample = false;
    }

private:
    QString &m_out;
    bool m_inExample = false;
};

} // namespace

QString ManualPage(const QString &helpText, const ManualPageHead &head)
{
    QStringList lines = helpText.split(u'\n');
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    const int column = descriptionColumn(lines);

    QString out;
    PageWriter page(out);
    page.request(QStringLiteral(".TH %1 1 \"%2\" \"%3 %4\" \"User Commands\"")
                     .arg(head.program.toUpper(), head.date, head.program, head.version));
    // Left-aligned and unhyphenated: Chinese text has no blanks for groff to
    // stretch or hyphens to break at.
    page.request(QStringLiteral(".ad l\n.nh"));
    page.request(QStringLiteral(".SH NAME"));
    page.text(head.program + QStringLiteral(" - ") + head.summary);

    int section = 0;          // headings seen
    qsizetype itemIndent = -1; // indentation of the item being described
    qsizetype exampleIndent = -1;
    bool paragraphDue = false;
    bool inText = false; // the line before was running text
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString trimmed = line.trimmed();
        const qsizetype indent = indentOf(line);
        if (trimmed.isEmpty()) {
            page.endExample();
            itemIndent = exampleIndent = -1;
            paragraphDue = true;
            inText = false;
            continue;
        }
        if (isHeading(line)) {
            page.request(QStringLiteral(".SH ") + escaped(sectionName(trimmed.chopped(1).trimmed())));
            ++section;
            itemIndent = exampleIndent = -1;
            paragraphDue = false;
            inText = false;
            continue;
        }
        if (indent == 0) {
            // A sentence that ends a line of the help ends a line of the page
            // too: Chinese has no blanks to fill lines at. Other lines are
            // filled.
            if (paragraphDue || itemIndent >= 0 || exampleIndent >= 0)
                page.request(QStringLiteral(".PP"));
            else if (inText && endsSentence(lines.at(i - 1)))
                page.request(QStringLiteral(".br"));
            page.text(trimmed);
            itemIndent = exampleIndent = -1;
            paragraphDue = false;
            inText = true;
            continue;
        }
        paragraphDue = false;
        inText = false;
        if (itemIndent >= 0 && indent > itemIndent) {
            page.text(trimmed);
            continue;
        }
        if (exampleIndent >= 0 && indent > exampleIndent) {
            page.exampleLine(line.mid(exampleIndent));
            continue;
        }
        const bool describedBelow =
            i + 1 < lines.size() && !lines.at(i + 1).trimmed().isEmpty() &&
            indentOf(lines.at(i + 1)) > indent;
        if (isOptionLine(line)) {
            const auto [option, description] = splitOption(line, column);
            page.request(QStringLiteral(".TP"));
            page.request(term(option));
            if (!description.isEmpty())
                page.text(description);
            itemIndent = indent;
            exampleIndent = -1;
        } else if (section <= 1 && describedBelow) {
            page.request(QStringLiteral(".TP"));
            page.request(term(trimmed));
            itemIndent = indent;
            exampleIndent = -1;
        } else {
            page.exampleLine(trimmed);
            exampleIndent = indent;
            itemIndent = -1;
        }
    }
    page.endExample();
    return out;
}

} // namespace app
