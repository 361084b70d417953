// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// File names as the file system holds them. A Linux name is bytes, not text:
// an old disk may hold "caf\xe9.jpg", which is no valid UTF-8, and Qt's own
// conversion turns such bytes into U+FFFD, after which the file can no longer
// be opened (Qt's directory listing even leaves it out). Here each byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80 + byte on the
// way in and the same byte again on the way out, so every name survives the
// round trip through QString. Valid names convert exactly as Qt's do.
[[nodiscard]] QString decodeLocalFileName(const QByteArray &bytes);
[[nodiscard]] QByteArray encodeLocalFileName(const QString &name);

// Whether `name` holds a byte that decodeLocalFileName had to keep escaped.
[[nodiscard]] bool hasEscapedBytes(const QString &name);
// Makes `folder` and the folders above it that are missing, by the bytes of
// its name (Qt's own mkpath would turn an escaped byte into U+FFFD).
// Returns 0, or the system's reason (errno) for the first level that could
// not be made: ENOTDIR when a file is in the way.
[[nodiscard]] int makeFolderPath(const QString &folder);

// The escaped byte the character at `i` stands for, or -1 for any other
// character. Escapes share their range with the second half of some
// characters beyond U+FFFF (U+1F4F7 "📷" ends in U+DCF7), so a half that
// completes a pair is never one.
[[nodiscard]] int escapedByteAt(QStringView name, qsizetype i);

} // namespace platform
