#include "imaging/jpeg_header.h"

#include <QFile>

namespace imaging {

namespace {

int u16(const QByteArray &data, qsizetype at)
{
    return (quint8(data[at]) << 8) | quint8(data[at + 1]);
}

bool isFrameMarker(int marker)
{
    // SOF0..SOF15, leaving out DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

JpegHeader parseJpegHeader(const QByteArray &data, HeaderParse *state)
{
    HeaderParse ignored;
    HeaderParse &result = state ? *state : ignored;
    result = HeaderParse::Invalid;
    if (data.size() < 2)
        result = HeaderParse::NeedMore;
    if (data.size() < 2 || quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD8)
        return {};

    JpegHeader header;
    qsizetype at = 2;
    while (true) {
        if (at + 4 > data.size()) {
            result = HeaderParse::NeedMore;
            return {};
        }
        if (quint8(data[at]) != 0xFF)
            return {};
        const int marker = quint8(data[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
            at += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9)
            return {}; // end of image before any scan
        const int length = u16(data, at + 2);
        if (length < 2)
            return {};
        if (marker == 0xDA) {
            if (!header.isValid())
                return {};
            result = HeaderParse::Complete;
            return header;
        }
        const qsizetype body = at + 4;
        const qsizetype next = at + 2 + length;
        if (next > data.size()) {
            result = HeaderParse::NeedMore;
            return {};
        }
        if (isFrameMarker(marker) && length >= 8 && header.components == 0) {
            header.height = u16(data, body + 1);
            header.width = u16(data, body + 3);
            header.components = quint8(data[body + 5]);
        } else if (marker == 0xE1 && header.exif.isEmpty() && length >= 8 &&
                   data.mid(body, 6) == QByteArray("Exif\0\0", 6)) {
            header.exif = data.mid(body, length - 2);
        }
        at = next;
    }
}

JpegHeader readJpegHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Most headers, EXIF included, fit in the first 64 KB; read on only when
    // the segments before the first scan are longer than that.
    QByteArray data;
    qint64 chunk = 64 * 1024;
    while (true) {
        const QByteArray more = file.read(chunk);
        data += more;
        HeaderParse state;
        JpegHeader header = parseJpegHeader(data, &state);
        if (state != HeaderParse::NeedMore || more.isEmpty())
            return state == HeaderParse::Complete ? header : JpegHeader{};
        chunk = qMin<qint64>(chunk * 2, 16 * 1024 * 1024);
    }
}

} // namespace imaging
