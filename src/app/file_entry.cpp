#include "app/file_entry.h"

#include <QFile>

namespace {

// Compares the tail of `path` with an upper-case ASCII suffix, folding only
// ASCII letters so that other scripts never match by accident.
bool endsWithAsciiUpper(const QString &path, QLatin1StringView upperSuffix)
{
    const qsizetype n = upperSuffix.size();
    if (path.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = path.at(path.size() - n + i).unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(upperSuffix.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

bool HasJpegExtension(const QString &path)
{
    return endsWithAsciiUpper(path, QLatin1StringView(".JPG")) ||
           endsWithAsciiUpper(path, QLatin1StringView(".JPEG"));
}

qint64 FileSizeInK(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 length = file.size();
    return length > 0 ? length >> 10 : 0;
}

QString PixelSizeText(int width, int height)
{
    return QString::number(width) + QChar(0x00D7) + QString::number(height);
}

QString LengthText(qint64 kilobytes)
{
    return QString::number(kilobytes) + QStringLiteral(" K");
}
