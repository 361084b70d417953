// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/output_naming.h"

#include <QDir>
#include <QFileInfo>

namespace convert {

namespace {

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
        if (isSeparator(c) || c.isNull())
            return false;
#ifdef Q_OS_WIN
        if (c == u':') // drive-relative path or alternate stream
            return false;
#endif
    }
    return true;
}

} // namespace

QString FileNameOfPath(const QString &Path)
{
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
    if (!subFolder.isEmpty() && (QDir::isAbsolutePath(subFolder) ||
                                 QDir::cleanPath(subFolder).startsWith(QStringLiteral(".."))))
        return std::nullopt;

    const QString number = QString::number(qint64(Settings.FirstNumber) + n);
    QString name;
    switch (Settings.SchemeIndex) {
    case SchemeNumberAndName:
        name = number + u'_' + FileNameOfPath(SourcePath);
        break;
    case SchemeNumberAndDate:
        name = number + u'_' + Settings.DateText + QStringLiteral(".JPG");
        break;
    case SchemeCustomAndNumber:
        name = Settings.CustomText + u'_' + number + QStringLiteral(".JPG");
        break;
    default:
        return std::nullopt;
    }
    if (!isPlainFileName(name))
        return std::nullopt;

    const QString path = folder + name;
    // Belt and braces: whatever the texts held, the file lies in the folder.
    if (QDir::cleanPath(QFileInfo(path).path()) != QDir::cleanPath(folder))
        return std::nullopt;
    return path;
}

} // namespace convert
