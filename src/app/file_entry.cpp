// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_entry.h"

#include "imaging/image.h"
#include "imaging/regular_file.h"

#include <QFile>

namespace app {

namespace {

// Compares the tail of `path` with an upper-case ASCII suffix, folding only
// ASCII letters so that other scripts never match by accident.
bool endsWithAsciiUpper(const QString &path, QLatin1StringView upperSuffix)
{
    const qsizetype n = upperSuffix.size();
    // A path shorter than the suffix would make the index below negative. For "a.jpg" and ".JPG"
    // the loop compares characters 1 to 4.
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
    // The dot belongs to the suffix, so "photojpg" does not match, while "a.Jpeg" fails the first
    // test and passes the second.
    return endsWithAsciiUpper(path, QLatin1StringView(".JPG")) ||
           endsWithAsciiUpper(path, QLatin1StringView(".JPEG"));
}

qint64 FileSizeInK(const QString &path)
{
    QFile file;
    if (!imaging::openRegularFile(path, file))
        return 0;
    const qint64 length = file.size();
    // Shifting by 10 divides by 1024 and drops the rest: 2047 bytes give 1 and 1023 give 0, so 0
    // can also mean a small readable file.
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

PhotoHeader PhotoHeader::read(const QString &path)
{
    const imaging::Image image = imaging::Image::load(path);
    // Only these two decode statuses count as too large; any other null image leaves the flag
    // false and gets the "not recognised" message.
    return {image.size(),
            image.isNull() && (image.decodeStatus() == imaging::DecodeStatus::TooLarge ||
                               image.decodeStatus() == imaging::DecodeStatus::TooManyScans)};
}

QString UnlistableFileMessage(const QString &path, const PhotoHeader &header)
{
#ifdef Q_OS_WIN
    constexpr QLatin1StringView kLineBreak("\r\n");
#else
    constexpr QLatin1StringView kLineBreak("\n");
#endif
    // Only tooLarge picks the text and the size is not looked at, so callers must have found the
    // file unlistable beforehand.
    return path + kLineBreak +
           (header.tooLarge ? QStringLiteral("图片太大，无法处理")
                            : QStringLiteral("文件无法识别,它可能是不正确的JPG格式!"));
}

} // namespace app
