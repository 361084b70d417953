// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local_file_name.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {

namespace {

// Converts file names between bytes and QString without losing bytes that are not UTF-8, and
// creates folders from such names. Decoding turns each invalid byte into a lone low surrogate,
// this base plus the byte, and encoding turns it back. Both directions leave the work to Qt when
// names are not UTF-8.
constexpr char16_t kEscapeBase = 0xDC00;

// Where a file name is not UTF-8 (a legacy locale) Qt's conversion is all
// there is.
bool namesAreUtf8()
{
#ifdef Q_OS_UNIX
    // Tests whether Qt decodes the two UTF-8 bytes of U+00E9 to that one character. The answer is
    // kept from the first call on.
    static const bool utf8 = QFile::decodeName("\xC3\xA9") == QString(QChar(0xE9));
    return utf8;
#else
    return false;
#endif
}

// Length of the valid UTF-8 sequence at `at`, or 0 when it is not one.
int validSequenceAt(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint8(bytes.at(i)); };
    const quint8 lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    quint32 min = 0, code = 0;
    // C0 and C1 could only start overlong forms, and bytes above F4 would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are invalid.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

// The bytes 61 FF 62 become "a", U+DCFF, "b".
QString decodeLocalFileName(const QByteArray &bytes)
{
    if (!namesAreUtf8())
        return QFile::decodeName(bytes);
    QString name;
    name.reserve(bytes.size());
    qsizetype run = 0; // start of the valid bytes not yet converted
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = validSequenceAt(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + run, at - run);
        name += QChar(char16_t(kEscapeBase + quint8(bytes.at(at))));
        // Steps over one byte only, so a valid sequence right behind a bad byte is still
        // recognised.
        run = ++at;
    }
    name += QString::fromUtf8(bytes.constData() + run, at - run);
    return name;
}

int escapedByteAt(QStringView name, qsizetype i)
{
    const char16_t u = name.at(i).unicode();
    // Bytes below 0x80 are valid by themselves and are not escaped, so escapes lie between U+DC80
    // and U+DCFF.
    if (u < kEscapeBase + 0x80 || u > kEscapeBase + 0xFF)
        return -1;
    // After a high surrogate this is the second half of a real character: U+1F480 is stored as
    // D83D DC80.
    if (i > 0 && name.at(i - 1).isHighSurrogate())
        return -1;
    return int(u - kEscapeBase);
}

bool hasEscapedBytes(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (escapedByteAt(name, i) >= 0)
            return true;
    }
    return false;
}

QByteArray encodeLocalFileName(const QString &name)
{
    if (!namesAreUtf8() || !hasEscapedBytes(name))
        return QFile::encodeName(name);
    QByteArray bytes;
    // One UTF-16 unit takes at most three bytes in UTF-8.
    bytes.reserve(name.size() * 3);
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const int escaped = escapedByteAt(name, i);
        if (escaped < 0)
            continue;
        bytes += QStringView(name).mid(run, i - run).toUtf8();
        bytes += char(escaped);
        run = i + 1;
    }
    bytes += QStringView(name).mid(run).toUtf8();
    return bytes;
}

int makeFolderPath(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QByteArray path = encodeLocalFileName(folder);
    if (path.isEmpty())
        return ENOENT;
    // From the top down, as mkdir -p: each level made, or there already.
    for (qsizetype at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path.at(at) != '/')
            continue;
        if (path.at(at - 1) == '/')
            continue;
        const QByteArray level = path.left(at);
        if (::mkdir(level.constData(), 0777) == 0)
            continue;
        // Saved at once, because the stat below can overwrite errno.
        const int error = errno;
        struct stat status;
        if (error == EEXIST || error == EACCES || error == EROFS || error == EPERM) {
            // There already (or not ours to make): fine if it is a folder.
            if (::stat(level.constData(), &status) == 0) {
                if (S_ISDIR(status.st_mode))
                    continue;
                return ENOTDIR;
            }
            if (error != EEXIST)
                return error;
            // The name exists but stat cannot reach it, as with a dangling link; this is stat's
            // error.
            return errno;
        }
        return error;
    }
    return 0;
#else
    // mkpath reports only success or failure, so EIO stands for every cause.
    return QDir().mkpath(folder) ? 0 : EIO;
#endif
}

} // namespace platform
