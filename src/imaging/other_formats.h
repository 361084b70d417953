// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/jpeg_codec.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Photos in the formats the command line reads besides JPEG, each through
// its own library: PNG (libpng), TIFF (libtiff), WebP (libwebp), HEIF/HEIC
// and AVIF (libheif). Every decode is counted against the process's decode
// budget; a file that is damaged or not what it claims gives an empty result
// with its status, never an exception or a crash.
namespace imaging {

enum class OtherFormat { None, Png, Tiff, Webp, Heif };

// The format the first bytes of a file announce (HEIF covers HEIC and AVIF).
[[nodiscard]] OtherFormat otherFormatOf(const QByteArray &head);

// What a file's header gives: its format and its size as stored (before
// any EXIF orientation; HEIF's own turns and mirrors applied). An empty
// size when the header cannot be read.
struct OtherHeader {
    OtherFormat format = OtherFormat::None;
    QSize size;
    int exifOrientation = 1; // as OtherPicture's
};
[[nodiscard]] OtherHeader readOtherHeader(const QByteArray &file);

// The whole picture as Format_RGB32, transparent parts laid on white, as
// stored: `exifOrientation` (1 to 8) says how to turn it upright (TIFF's
// Orientation tag, the EXIF orientation of a WebP file; HEIF's turns are
// part of the format and applied already; PNG's eXIf chunk). `icc` is the
// embedded colour profile, when there is one. Null pixels and status
// TooLarge when the picture would not fit the budget, Failed when it cannot
// be decoded.
struct OtherPicture {
    QImage pixels;
    int exifOrientation = 1;
    QByteArray icc;
    DecodeStatus status = DecodeStatus::Failed;
};
[[nodiscard]] OtherPicture decodeOtherFormat(const QByteArray &file);

// A photo file read whole, as only regular files are (see regular_file.h);
// one larger than the decode budget is not read.
struct OtherPhotoFile {
    QByteArray bytes;
    int fileError = 0; // as openRegularFile's
    bool tooLarge = false;
};
[[nodiscard]] OtherPhotoFile readOtherPhotoFile(const QString &path);
// The stored size of the photo at `path` in one of these formats; empty when
// it is none or cannot be read.
[[nodiscard]] QSize otherPhotoSize(const QString &path);
// Its header: size and orientation; an empty size when it cannot be read.
[[nodiscard]] OtherHeader otherPhotoHeader(const QString &path);

} // namespace imaging
