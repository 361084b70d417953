#pragma once

#include <QByteArray>
#include <QString>

namespace imaging {

// What the markers before the first scan of a JPEG file tell, read without
// decoding any pixels.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    QByteArray exif; // body of the first APP1 "Exif" segment, or empty

    [[nodiscard]] bool isValid() const { return width > 0 && height > 0 && components > 0; }
};

enum class HeaderParse { Complete, NeedMore, Invalid };

// Parses the segments of `data` up to the first start-of-scan. The header is
// valid only with `Complete`: the frame header was seen and a scan follows.
// `NeedMore` means `data` ends inside the header.
[[nodiscard]] JpegHeader parseJpegHeader(const QByteArray &data, HeaderParse *state = nullptr);

// Reads from the start of the file only as much as the header needs.
[[nodiscard]] JpegHeader readJpegHeader(const QString &path);

} // namespace imaging
