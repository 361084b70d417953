// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/property_item.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace testkit {

// What a generated JPEG looks like. The pixels are `pixels` when given,
// otherwise a deterministic test pattern of width x height.
struct JpegRecipe {
    enum class Colour { Rgb420, Rgb422, Rgb444, Gray, Cmyk, Ycck, Rgb440, Rgb411 };

    int width = 64;
    int height = 48;
    QImage pixels;
    Colour colour = Colour::Rgb420;
    int quality = 90;
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0; // restart marker every n MCU rows; 0 for none
    // Sampling factors (h, v) per component, overriding the colour's own;
    // any layout libjpeg can write (4:1:0, 3:1, CMYK with a subsampled K...).
    QList<QPair<int, int>> sampling;
    // The stored (Adobe, inverted) K of CMYK and YCCK files: 255 is no black.
    int cmykBlack = 255;

    // EXIF items (values little-endian, as the imaging layer reports them),
    // written in the chosen byte order. No APP1 segment when all are empty.
    QList<imaging::PropertyItem> ifd0;
    QList<imaging::PropertyItem> exifIfd;
    QList<imaging::PropertyItem> gpsIfd; // GPS tags (0x0000 to 0x001F)
    bool bigEndianExif = false;
    QByteArray exifThumbnail; // a JPEG stream for IFD1, or empty
    // An APP1 body written as it is instead of the items above, for
    // malformed EXIF.
    QByteArray rawApp1;
    // Further segments after the EXIF, each a marker (0xE1 for APP1...) and
    // its body: XMP, ICC profile chunks in any order, IPTC, comments.
    QList<QPair<quint8, QByteArray>> segments;
    // The JFIF density: unit (0 none, 1 per inch, 2 per cm), x and y.
    int densityUnit = 0;
    int xDensity = 1;
    int yDensity = 1;
};

// A colourful pattern with sharp edges and gradients, the same for the same size.
[[nodiscard]] QImage testPattern(int width, int height);

// Smooth waves under fine noise: encodes about as large and decodes about as
// slowly as a detailed photo. The same for the same size.
[[nodiscard]] QImage noisyPhoto(int width, int height);

[[nodiscard]] QByteArray makeJpeg(const JpegRecipe &fixture);
// Writes makeJpeg(fixture) to dir/name and returns the full path.
QString writeJpeg(const QString &dir, const QString &name, const JpegRecipe &fixture);
// Writes raw bytes to dir/name and returns the full path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes);

// The APP1 body ("Exif\0\0" + TIFF) for the given items. IFD0 points to the
// EXIF IFD and the GPS IFD when they have items, and its entries are in the
// order of their tags.
[[nodiscard]] QByteArray buildExif(const QList<imaging::PropertyItem> &ifd0,
                                   const QList<imaging::PropertyItem> &exifIfd, bool bigEndian,
                                   const QByteArray &thumbnail = {},
                                   const QList<imaging::PropertyItem> &gpsIfd = {});

// The same JPEG stream with the frame header changed, for files that
// promise sizes, precisions or processes their data does not hold.
[[nodiscard]] QByteArray withFrameSize(const QByteArray &jpeg, int width, int height);
[[nodiscard]] QByteArray withFrameMarker(const QByteArray &jpeg, quint8 marker);
[[nodiscard]] QByteArray withPrecision(const QByteArray &jpeg, quint8 bits);
// Offset of the first frame (SOFn) marker, or -1.
[[nodiscard]] qsizetype frameMarkerOffset(const QByteArray &jpeg);

// The marker segments ahead of the first scan, in order: each marker (0xDB
// for DQT, 0xE1 for APP1, ...) with its body (the bytes after the length).
struct JpegSegment {
    quint8 marker = 0;
    QByteArray body;
};
[[nodiscard]] QList<JpegSegment> headerSegments(const QByteArray &jpeg);

// An independent decode with libjpeg's own defaults (the reference the
// imaging layer's shortcuts are held to), reduced by 1/denominator, as
// Format_RGB32. Warnings are ignored; null when libjpeg gives up.
[[nodiscard]] QImage decodeWithLibjpeg(const QByteArray &jpeg, int denominator = 1);

// Little-endian value bytes, for building items in tests.
[[nodiscard]] imaging::PropertyItem asciiItem(quint32 tag, const QByteArray &text);
[[nodiscard]] imaging::PropertyItem shortItem(quint32 tag, QList<quint16> values);
[[nodiscard]] imaging::PropertyItem longItem(quint32 tag, QList<quint32> values);
[[nodiscard]] imaging::PropertyItem byteItem(quint32 tag, QList<quint8> values);
[[nodiscard]] imaging::PropertyItem rationalItem(quint32 tag,
                                                 QList<QPair<quint32, quint32>> values);
[[nodiscard]] imaging::PropertyItem srationalItem(quint32 tag, QList<QPair<qint32, qint32>> values);
[[nodiscard]] imaging::PropertyItem undefinedItem(quint32 tag, const QByteArray &bytes);
[[nodiscard]] imaging::PropertyItem slongItem(quint32 tag, QList<qint32> values);
[[nodiscard]] imaging::PropertyItem sshortItem(quint32 tag, QList<qint16> values);

} // namespace testkit
