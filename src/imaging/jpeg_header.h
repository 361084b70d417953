// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

namespace imaging {

// What the markers before the first scan of a JPEG file tell, read without
// decoding any pixels.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0; // 1 grey, 3 colour, 4 CMYK or YCCK
    // Sampling factors per component (horizontal, vertical), 1 to 4.
    int samplingH[4] = {};
    int samplingV[4] = {};
    int componentIds[4] = {}; // as the scans name the components
    bool progressive = false;
    bool arithmetic = false;
    qsizetype firstScan = 0; // offset of the first start-of-scan marker
    // Components of the first scan, 0 when the stream ends before it says.
    int firstScanComponents = 0;
    QByteArray exif; // body of the first APP1 "Exif" segment, or empty
    // Every byte before the first scan, where the photo's metadata lies
    // (set by readJpegHeader only).
    QByteArray segments;

    [[nodiscard]] bool isValid() const { return width > 0 && height > 0 && components > 0; }
    // Whether the decoder must hold every coefficient of the picture until
    // its last scan: progressive streams and those whose first scan does not
    // carry every component.
    [[nodiscard]] bool multiScan() const { return progressive || firstScanComponents < components; }
};

enum class HeaderParse { Complete, NeedMore, Invalid };

// Parses the segments of `data` up to the first start-of-scan. The header is
// valid only with `Complete`: a frame libjpeg-turbo can decode (8-bit
// baseline, extended, progressive or arithmetic; 1, 3 or 4 components;
// whole-number sampling ratios) was seen and a scan follows. `NeedMore`
// means `data` ends inside the header. Stray bytes between segments are
// skipped, as the decoder itself does.
[[nodiscard]] JpegHeader parseJpegHeader(const QByteArray &data, HeaderParse *state = nullptr);

// Reads from the start of the file only as much as the header needs.
[[nodiscard]] JpegHeader readJpegHeader(const QString &path);
[[nodiscard]] JpegHeader readJpegHeader(QIODevice &device);

// A marker segment ahead of the first scan: its marker (0xE1 for APP1...)
// and where its body (the bytes after the length) lies in the data.
struct HeaderSegment {
    quint8 marker = 0;
    qsizetype body = 0;
    qsizetype length = 0;
};
// The whole segments of `data` from its start up to the first scan or the
// first marker that is no segment.
[[nodiscard]] QList<HeaderSegment> segmentsBeforeScan(const QByteArray &data);

// The ICC profile the APP2 segments of `data` carry, its chunks put in the
// order their numbers give (as libjpeg does); empty when there is none or a
// chunk is missing, doubled or numbered beyond the count.
[[nodiscard]] QByteArray iccProfileOf(const QByteArray &data);

// Offsets of the markers from the first scan on (scans, tables between
// them, the end marker), in stream order; the last one may be a segment that
// `data` cuts off. Cutting the stream before one of them leaves whole scans.
[[nodiscard]] QList<qsizetype> markersFromFirstScan(const QByteArray &data, qsizetype firstScan);

// A progressive stream reduced to what a decode at 1/8 reads: every segment
// but the scans of AC coefficients, which are most of the data (the scans
// of DC coefficients stay, refinements included, so the DC values are
// exact). Its quantisation tables have their AC entries set to 0: no AC
// coefficient is left to scale, and libjpeg takes a zero there as its sign
// not to guess the missing coefficients from neighbouring blocks, which would
// only blur the picture and cost more time than the decode. Empty when the
// stream is not progressive or holds no AC scan.
[[nodiscard]] QByteArray dcScansOnly(const QByteArray &data, const JpegHeader &header);

} // namespace imaging
