// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/output_naming.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <functional>

namespace convert {

namespace {

// Builds the output path of a list entry from a name template, and checks templates and finished
// paths. OutputPathOf takes the run's template or the one SchemeTemplate gives, puts the suffix
// before the extension, has expand fill in the fields, and accepts the result only as a plain name
// inside the folder. TemplateFault has to judge a template beforehand, because expansion reports
// no errors. FirstSharedPath compares paths once they are built.
bool isSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

QChar nativeSeparator()
{
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

// A name that stays a single entry of its folder on this platform.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        // A NUL would end the path early in the system's file calls, so the file would get another
        // name than the one checked here.
        if (isSeparator(c) || c.isNull())
            return false;
#ifdef Q_OS_WIN
        if (c == u':') // drive-relative path or alternate stream
            return false;
#endif
    }
    return true;
}

// TemplateFault accepts exactly these names between braces. The lambda in OutputPathOf must handle
// the same set, as a name it does not know expands to nothing.
const QLatin1StringView kFieldNames[] = {
    QLatin1StringView("n"),     QLatin1StringView("name"), QLatin1StringView("ext"),
    QLatin1StringView("date"),  QLatin1StringView("taken"), QLatin1StringView("w"),
    QLatin1StringView("h"),     QLatin1StringView("custom"),
};

bool isField(QStringView name)
{
    for (const QLatin1StringView field : kFieldNames) {
        if (name == field)
            return true;
    }
    return false;
}

// Formats the command line reads besides JPEG: a photo of one of them
// written as JPEG takes the JPEG extension.
bool isOtherImageExtension(QStringView ext)
{
    // The entries carry their dot, as the extension passed in by OutputPathOf does.
    for (const char *other : {".png", ".tif", ".tiff", ".webp", ".heic", ".heif", ".avif"}) {
        if (ext.compare(QLatin1StringView(other), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Each field of the template replaced by values(name); the values are not
// read again as a template.
QString expand(const QString &text, const std::function<QString(QStringView)> &values)
{
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open);
        // A "{" that is never closed ends the loop; it and the text after it are copied as they
        // stand.
        if (close < 0)
            break;
        result += QStringView(text).mid(i, open - i);
        // Only the template is scanned, never the result: entry 3 with the photo "{n}.jpg" under
        // "{n}_{name}{ext}" gives "3_{n}.jpg".
        result += values(QStringView(text).mid(open + 1, close - open - 1));
        i = close + 1;
    }
    result += QStringView(text).mid(i);
    return result;
}

} // namespace

QString SchemeTemplate(int SchemeIndex, const QString &extension)
{
    const QString fixed = extension.compare(QLatin1StringView(".jpg"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral(".JPG")
                              : extension.toUpper();
    switch (SchemeIndex) {
    case SchemeNumberAndName:
        return QStringLiteral("{n}_{name}{ext}");
    case SchemeNumberAndDate:
        // The extension is written out instead of using {ext}, so the source's own one plays no
        // part: ".webp" gives "{n}_{date}.WEBP".
        return QStringLiteral("{n}_{date}") + fixed;
    case SchemeCustomAndNumber:
        return QStringLiteral("{custom}_{n}") + fixed;
    default:
        return {};
    }
}

QString TemplateFault(const QString &Template)
{
    // No template is no fault: OutputPathOf then uses the scheme.
    if (Template.isEmpty())
        return Template;
    qsizetype i = 0;
    while (i < Template.size()) {
        const QChar c = Template.at(i);
        if (c == u'{') {
            const qsizetype close = Template.indexOf(u'}', i);
            const qsizetype next = Template.indexOf(u'{', i + 1);
            // Another "{" before the "}" means this one was never closed: in "{n_{name}" the next
            // "{" is at 3 and the "}" at 8, so the fault is "{" alone.
            if (close < 0 || (next >= 0 && next < close))
                return QStringLiteral("{");
            if (!isField(QStringView(Template).mid(i + 1, close - i - 1)))
                return Template.mid(i, close - i + 1);
            i = close + 1;
            continue;
        }
        // Fields are skipped whole above, so a "}" met here closes nothing.
        if (c == u'}' || IsForbiddenNameChar(c) || c.category() == QChar::Other_Control)
            return QString(c);
        ++i;
    }
    return {};
}

bool TemplateMayRepeat(const QString &Template)
{
    return !Template.contains(QLatin1StringView("{n}"));
}

bool TemplateNeedsHeader(const QString &Template)
{
    // The values of these three come from NamingSettings::Fields; the other fields need only the
    // path, the position or the run's settings.
    return Template.contains(QLatin1StringView("{taken}")) ||
           Template.contains(QLatin1StringView("{w}")) ||
           Template.contains(QLatin1StringView("{h}"));
}

QString FileNameOfPath(const QString &Path)
{
    // Here i is where the name would start: "/a/b.jpg" stops at 3 and gives "b.jpg". A path ending
    // in a separator gives an empty name.
    for (qsizetype i = Path.size(); i > 0; --i) {
        if (isSeparator(Path[i - 1]))
            return Path.mid(i);
    }
    return Path;
}

QString FolderFieldText(const QString &Folder)
{
    if (Folder.isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(Folder));
}

QString OutputFolderOf(const QString &Folder)
{
    if (Folder.isEmpty() || isSeparator(Folder.back()))
        return Folder;
    return Folder + nativeSeparator();
}

QString DateText(const QDate &Date, const QLocale &Locale)
{
    QString text = Locale.toString(Date, QLocale::ShortFormat);
    for (QChar &c : text) {
        if (IsForbiddenNameChar(c) || c.unicode() < 32)
            c = u'-';
    }
    return text;
}

bool IsForbiddenNameChar(QChar c)
{
    // The set is the same on every platform, unlike the separators isPlainFileName looks for.
    switch (c.unicode()) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'<':
    case u'>':
    case u'?':
    case u'"':
    case u'|':
        return true;
    default:
        return false;
    }
}

QString DropForbiddenNameChars(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (!IsForbiddenNameChar(c))
            result += c;
    }
    return result;
}

std::optional<QString> OutputPathOf(const NamingSettings &Settings, int n,
                                    const QString &SourcePath)
{
    if (Settings.OutputFolder.isEmpty())
        return std::nullopt;
    const QString subFolder = Settings.SubFolders.value(n);
    const QString folder = OutputFolderOf(
        subFolder.isEmpty() ? Settings.OutputFolder
                            : OutputFolderOf(Settings.OutputFolder) +
                                  QDir::toNativeSeparators(QDir::cleanPath(subFolder)));
    // Tested on the cleaned text, so "a/../../b", which becomes "../b", is refused too. The folder
    // check at the end cannot catch this, as it compares with the folder built from this very
    // subfolder.
    if (!subFolder.isEmpty() && (QDir::isAbsolutePath(subFolder) ||
                                 QDir::cleanPath(subFolder).startsWith(QStringLiteral(".."))))
        return std::nullopt;

    QString pattern = Settings.Template;
    if (pattern.isEmpty())
        pattern = SchemeTemplate(Settings.SchemeIndex, Settings.Extension);
    else if (!pattern.contains(QLatin1StringView("{ext}")))
        pattern += QLatin1StringView("{ext}");
    if (pattern.isEmpty())
        return std::nullopt;
    if (!Settings.Suffix.isEmpty()) {
        // Before the extension: the {ext} at the end, or a written one.
        const qsizetype dot = pattern.lastIndexOf(u'.');
        // The 5 is the length of "{ext}": with "_thumb", "{n}_{name}{ext}" becomes
        // "{n}_{name}_thumb{ext}". This is done before expansion, so that a dot in a photo's name
        // or in the date is not taken for the start of the extension.
        if (pattern.endsWith(QLatin1StringView("{ext}")))
            pattern.insert(pattern.size() - 5, Settings.Suffix);
        else if (dot >= 0 && dot > pattern.lastIndexOf(u'}'))
            pattern.insert(dot, Settings.Suffix);
        else
            pattern += Settings.Suffix;
    }

    const QString fileName = FileNameOfPath(SourcePath);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at position 0 starts no extension: ".hidden" is all name, while "a.b.jpg" splits into
    // "a.b" and ".jpg".
    const QString ownExt = dot > 0 ? fileName.mid(dot) : QString();
    const bool jpegOut =
        Settings.Extension.compare(QLatin1StringView(".jpg"), Qt::CaseInsensitive) == 0;
    const NameFields fields = Settings.Fields.value(n);
    const QString name = expand(pattern, [&](QStringView field) -> QString {
        if (field == u"n")
            return QString::number(qint64(Settings.FirstNumber) + n);
        if (field == u"name")
            return dot > 0 ? fileName.left(dot) : fileName;
        if (field == u"ext")
            return jpegOut && !isOtherImageExtension(ownExt) ? ownExt : Settings.Extension;
        if (field == u"date")
            return Settings.DateText;
        if (field == u"taken")
            return fields.taken.isEmpty() ? Settings.TakenFallback : fields.taken;
        if (field == u"w")
            return QString::number(fields.size.width());
        if (field == u"h")
            return QString::number(fields.size.height());
        if (field == u"custom")
            return Settings.CustomText;
        return {};
    });
    // Checked after expansion because the values can bring in what the template did not hold, such
    // as a custom text of "a/b".
    if (!isPlainFileName(name))
        return std::nullopt;

    const QString path = folder + name;
    // Belt and braces: whatever the texts held, the file lies in the folder.
    if (QDir::cleanPath(QFileInfo(path).path()) != QDir::cleanPath(folder))
        return std::nullopt;
    return path;
}

std::optional<std::pair<int, int>> FirstSharedPath(const QStringList &Paths)
{
    QHash<QString, int> first;
    for (int n = 0; n < Paths.size(); ++n) {
        if (Paths.at(n).isEmpty())
            continue;
        const auto at = first.constFind(Paths.at(n));
        if (at != first.constEnd())
            return std::pair(at.value(), n);
        // Only the first entry of each path is stored and the search stops at the first repeat:
        // for a, b, b, a the result is (1, 2), not (0, 3).
        first.insert(Paths.at(n), n);
    }
    return std::nullopt;
}

QString TakenText(const QByteArray &ExifDate)
{
    // "YYYY:MM:DD HH:MM:SS", possibly followed by a NUL.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}):(\\d{2}):(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(ExifDate));
    // A year of 0000 stands for an unset date. OutputPathOf puts TakenFallback in place of an
    // empty text.
    if (!match.hasMatch() || match.captured(1) == u"0000")
        return {};
    return QStringLiteral("%1-%2-%3_%4%5%6")
        .arg(match.captured(1), match.captured(2), match.captured(3), match.captured(4),
             match.captured(5), match.captured(6));
}

} // namespace convert
