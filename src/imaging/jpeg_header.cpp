// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/jpeg_header.h"

#include "imaging/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace imaging {

namespace {

// libjpeg's own limit on either side.
constexpr int kMaxJpegDimension = 65500;

// Big-endian 16-bit value at `at`, so the bytes 0x01 0x2C give 300. It checks no bounds: the
// caller must already know that `at + 1` lies inside `data`.
int u16(const QByteArray &data, qsizetype at)
{
    return (quint8(data[at]) << 8) | quint8(data[at + 1]);
}

// Wider than isDecodableFrame on purpose: a frame of an unsupported process has to end the parse
// as invalid, not be stepped over like any other segment.
bool isFrameMarker(int marker)
{
    // SOF0..SOF15, leaving out DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Baseline, extended sequential and progressive, Huffman or arithmetic: the
// processes libjpeg-turbo 2.1 decodes. Lossless and hierarchical it does not.
bool isDecodableFrame(int marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

bool isStandalone(int marker)
{
    // Restart markers and TEM carry no length field, so the walkers step over two bytes. The start
    // and end of image markers have no length either but are left out here, which makes the header
    // walkers stop at them.
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// Segments the decoder accepts before a scan; any other marker stops it.
bool isKnownSegment(int marker)
{
    // Start of scan (0xDA) is not in the list, so callers test for it separately.
    return (marker >= 0xC0 && marker <= 0xCF) || marker == 0xDB || marker == 0xDC ||
           marker == 0xDD || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Reads a frame header body; false for anything the decoder would refuse.
bool readFrame(const QByteArray &data, qsizetype body, int length, JpegHeader &header)
{
    // The length counts its own two bytes, so 8 leaves the six fixed bytes read below. The caller
    // has checked that the whole segment lies in `data`.
    if (length < 8)
        return false;
    const int precision = quint8(data[body]);
    const int height = u16(data, body + 1);
    const int width = u16(data, body + 3);
    const int components = quint8(data[body + 5]);
    if (precision != 8 || (components != 1 && components != 3 && components != 4))
        return false;
    // Three bytes per component: 17 for three components, 11 for one. The exact match also keeps
    // the component loop inside the segment.
    if (length != 8 + 3 * components)
        return false;
    // Height 0 would be defined later by a DNL marker, which libjpeg rejects.
    if (width <= 0 || height <= 0 || width > kMaxJpegDimension || height > kMaxJpegDimension)
        return false;
    int maxH = 1, maxV = 1;
    int factors[4][2] = {};
    for (int i = 0; i < components; ++i) {
        // Each component entry is its id, a byte with the two sampling factors, and a table
        // number. 0x21 means 2 horizontally and 1 vertically. The header fields filled here are
        // discarded by the caller if a later check fails.
        const int sampling = quint8(data[body + 6 + 3 * i + 1]);
        const int h = sampling >> 4, v = sampling & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return false;
        factors[i][0] = h;
        factors[i][1] = v;
        header.samplingH[i] = h;
        header.samplingV[i] = v;
        header.componentIds[i] = quint8(data[body + 6 + 3 * i]);
        maxH = qMax(maxH, h);
        maxV = qMax(maxV, v);
    }
    // The upsampler handles whole-number ratios only.
    for (int i = 0; i < components; ++i) {
        // Factors 2 and 1 pass, since 2 % 1 is 0; factors 3 and 2 do not, since 3 % 2 is 1.
        if (maxH % factors[i][0] != 0 || maxV % factors[i][1] != 0)
            return false;
    }
    header.width = width;
    header.height = height;
    header.components = components;
    return true;
}

} // namespace

JpegHeader parseJpegHeader(const QByteArray &data, HeaderParse *state)
{
    HeaderParse ignored;
    HeaderParse &result = state ? *state : ignored;
    // Invalid is the starting assumption, so a bare `return {}` below reports it; just the places
    // where the data runs out change it to NeedMore.
    result = HeaderParse::Invalid;
    if (data.size() < 2)
        result = HeaderParse::NeedMore;
    if (data.size() < 2 || quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD8)
        return {};

    JpegHeader header;
    bool sawFrame = false;
    qsizetype at = 2;
    while (true) {
        // Like libjpeg, skip stray bytes before the next marker.
        while (at < data.size() && quint8(data[at]) != 0xFF)
            ++at;
        // Both the 0xFF and the marker code after it are needed to go on.
        if (at + 2 > data.size()) {
            result = HeaderParse::NeedMore;
            return {};
        }
        const int marker = quint8(data[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x00 || isStandalone(marker)) {
            at += 2; // a stray stuffed byte or a marker without a length
            continue;
        }
        if (marker != 0xDA && !isKnownSegment(marker))
            return {}; // a second image start, an end before any scan, or an unknown marker
        if (at + 4 > data.size()) {
            result = HeaderParse::NeedMore;
            return {};
        }
        const int length = u16(data, at + 2);
        if (length < 2)
            return {};
        if (marker == 0xDA) {
            if (!sawFrame)
                return {};
            // The offset of the marker's 0xFF, so the bytes before it are exactly the header. If
            // the data ends before the component count, firstScanComponents stays 0 and
            // multiScan() answers true, the costlier assumption.
            header.firstScan = at;
            if (at + 4 < data.size())
                header.firstScanComponents = quint8(data[at + 4]);
            result = HeaderParse::Complete;
            return header;
        }
        const qsizetype body = at + 4;
        const qsizetype next = at + 2 + length;
        // Asking for the whole segment here is what lets readFrame and the Exif test index the
        // body without further checks.
        if (next > data.size()) {
            result = HeaderParse::NeedMore;
            return {};
        }
        if (isFrameMarker(marker)) {
            // A second frame header is refused as well, so the sizes in `header` always come from
            // a single frame.
            if (sawFrame || !isDecodableFrame(marker) || !readFrame(data, body, length, header))
                return {};
            sawFrame = true;
            header.progressive = marker == 0xC2 || marker == 0xCA;
            header.arithmetic = marker == 0xC9 || marker == 0xCA;
        } else if (marker == 0xE1 && header.exif.isEmpty() && length >= 8 &&
                   data.mid(body, 6) == QByteArray("Exif\0\0", 6)) {
            // The "Exif\0\0" prefix stays in the copy. Minus 2 because the length includes its own
            // two bytes.
            header.exif = data.mid(body, length - 2);
        }
        at = next;
    }
}

JpegHeader readJpegHeader(const QString &path)
{
    QFile file;
    if (!openRegularFile(path, file))
        return {};
    return readJpegHeader(file);
}

JpegHeader readJpegHeader(QIODevice &device)
{
    // Most headers, EXIF and its thumbnail included, fit in the first 64 KB;
    // read on only when the segments before the first scan are longer, up to
    // a bound no real header comes near.
    constexpr qint64 kMaxHeaderBytes = 64 * 1024 * 1024;
    QByteArray data;
    qint64 chunk = 64 * 1024;
    while (data.size() < kMaxHeaderBytes) {
        // Each round parses again from the first byte, so no parser state has to survive between
        // reads; the doubling chunk keeps the number of rounds small.
        const QByteArray more = device.read(chunk);
        data += more;
        HeaderParse state;
        JpegHeader header = parseJpegHeader(data, &state);
        // An empty read means the end of the file or a read error. Without that test a file cut
        // off inside its header would keep the loop running, as `data` would no longer grow.
        if (state != HeaderParse::NeedMore || more.isEmpty()) {
            if (state != HeaderParse::Complete)
                return {};
            header.segments = data.left(header.firstScan);
            return header;
        }
        chunk = qMin<qint64>(chunk * 2, 16 * 1024 * 1024);
    }
    return {};
}

// Walks like parseJpegHeader but without judging the frame: on anything it cannot pass, it returns
// the segments collected so far. A segment that `data` cuts off is not listed, so every body
// returned can be read in full.
QList<HeaderSegment> segmentsBeforeScan(const QByteArray &data)
{
    QList<HeaderSegment> segments;
    if (data.size() < 2 || quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD8)
        return segments;
    qsizetype at = 2;
    while (true) {
        while (at < data.size() && quint8(data[at]) != 0xFF)
            ++at;
        if (at + 4 > data.size())
            return segments;
        const int marker = quint8(data[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x00 || isStandalone(marker)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || !isKnownSegment(marker))
            return segments;
        const int length = u16(data, at + 2);
        if (length < 2 || at + 2 + length > data.size())
            return segments;
        segments.append({quint8(marker), at + 4, qsizetype(length - 2)});
        at += 2 + length;
    }
}

QByteArray iccProfileOf(const QByteArray &data)
{
    // "ICC_PROFILE\0", the chunk's number (from 1) and the count.
    static const QByteArray kSignature("ICC_PROFILE\0", 12);
    // The 12 signature bytes, then one byte each for number and count.
    constexpr qsizetype kChunkHeader = 14;
    QList<QByteArray> chunks;
    QList<bool> seen;
    for (const HeaderSegment &segment : segmentsBeforeScan(data)) {
        if (segment.marker != 0xE2 || segment.length < kChunkHeader ||
            data.mid(segment.body, 12) != kSignature)
            continue;
        const int number = quint8(data[segment.body + 12]);
        const int count = quint8(data[segment.body + 13]);
        // The first chunk fixes the count, and later ones must repeat it. With chunks arriving as
        // 2 of 2, then 1 of 2, slot 1 is filled first, then slot 0, and the profile is joined in
        // slot order.
        if (seen.isEmpty()) {
            chunks.resize(count);
            seen.resize(count, false);
        }
        // The order of the tests matters: `number` must be known to lie in 1 to count before it
        // indexes `seen`.
        if (count == 0 || count != seen.size() || number == 0 || number > count || seen[number - 1])
            return {};
        seen[number - 1] = true;
        chunks[number - 1] = data.mid(segment.body + kChunkHeader, segment.length - kChunkHeader);
    }
    // With no ICC segment at all `seen` is empty, so this does not trigger and the joined profile
    // is simply empty.
    if (seen.contains(false))
        return {};
    QByteArray profile;
    for (const QByteArray &chunk : chunks)
        profile += chunk;
    return profile;
}

// `firstScan` must be the offset of a marker's 0xFF, as parseJpegHeader gives it; the byte there
// is not checked.
QList<qsizetype> markersFromFirstScan(const QByteArray &data, qsizetype firstScan)
{
    QList<qsizetype> markers;
    qsizetype at = firstScan;
    while (at >= 0 && at + 1 < data.size()) {
        const int marker = quint8(data[at + 1]);
        // Moves along fill bytes to the last 0xFF, so that every offset returned has its marker
        // code directly after it.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // Recorded before its length is checked, which is why the last entry may be a segment that
        // is cut off.
        markers.append(at);
        if (marker == 0xD9 || at + 4 > data.size())
            break;
        const qsizetype next = at + 2 + u16(data, at + 2);
        if (next > data.size())
            break; // cut off inside this segment
        at = next;
        if (marker == 0xDA) {
            // Coded data ends at the first marker that is neither a stuffed
            // zero nor a restart marker.
            while (at + 1 < data.size()) {
                // FF 00 and FF D0 to FF D7 belong to the coded data, while FF C4 ends it. On FF FF
                // the scan moves on one byte, so the second 0xFF can still start a marker.
                const int byte = quint8(data[at + 1]);
                if (quint8(data[at]) == 0xFF && byte != 0x00 && byte != 0xFF &&
                    !(byte >= 0xD0 && byte <= 0xD7))
                    break;
                ++at;
            }
        } else {
            while (at < data.size() && quint8(data[at]) != 0xFF)
                ++at;
        }
        if (at + 1 >= data.size())
            break;
    }
    return markers;
}

namespace {

// Sets the AC entries of every table in one DQT segment (marker at `at`) to 0.
void zeroAcQuantisers(QByteArray &data, qsizetype at)
{
    // Limited to the buffer, in case the stated length runs past its end.
    const qsizetype end = std::min(at + 2 + u16(data, at + 2), data.size());
    qsizetype table = at + 4;
    while (table < end) {
        // The high half of a table's first byte gives the entry size, so a table takes 65 bytes
        // with 8-bit entries and 129 with 16-bit ones.
        const int bytes = (quint8(data[table]) >> 4) ? 2 : 1;
        if (table + 1 + 64 * bytes > end)
            return;
        // Skips the table's first byte and its first entry, the DC one, then clears the other 63:
        // 63 bytes, or 126 for 16-bit entries. data() detaches the array, so a buffer shared with
        // the caller's stream is not changed.
        std::memset(data.data() + table + 1 + bytes, 0, size_t(63 * bytes));
        table += 1 + 64 * bytes;
    }
}

} // namespace

QByteArray dcScansOnly(const QByteArray &data, const JpegHeader &header)
{
    // `header` must come from parsing this same `data`, since its firstScan offset is used as it
    // stands.
    if (!header.progressive || header.firstScan <= 0 || header.firstScan > data.size())
        return {};
    QByteArray out = data.left(header.firstScan);
    // The header was parsed whole: walk its segments to the tables.
    for (qsizetype at = 2; at + 4 <= out.size();) {
        if (quint8(out[at]) != 0xFF) {
            ++at;
            continue;
        }
        const int marker = quint8(out[at + 1]);
        if (marker == 0xFF || marker == 0x00 || isStandalone(marker)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xDB)
            zeroAcQuantisers(out, at);
        at += 2 + u16(out, at + 2);
    }

    const QList<qsizetype> markers = markersFromFirstScan(data, header.firstScan);
    bool dropped = false;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const qsizetype at = markers[i];
        // A marker's span reaches to the next marker, so a scan is kept or dropped together with
        // its coded data.
        const qsizetype end = i + 1 < markers.size() ? markers[i + 1] : data.size();
        const int marker = quint8(data[at + 1]);
        // The end marker is not copied; one is appended after the loop, which also closes a stream
        // that was cut off without it.
        if (marker == 0xD9)
            break;
        if (marker == 0xDA) {
            // The spectral start follows the component count and two bytes per component: at + 7
            // for one component, at + 11 for three. In a progressive stream 0 there means a DC
            // scan, anything else an AC scan.
            const qsizetype spectralStart =
                at + 5 + 2 * qsizetype(at + 4 < data.size() ? quint8(data[at + 4]) : 0);
            if (spectralStart >= end)
                return {}; // cut off inside the scan header
            if (quint8(data[spectralStart]) != 0) {
                dropped = true;
                continue;
            }
        }
        const qsizetype start = out.size();
        out.append(data.constData() + at, end - at);
        // Tables may also be redefined between scans, and these need the same clearing. The test
        // keeps a segment cut off at the end of the data from being touched.
        if (marker == 0xDB && end - at >= 4 && start + 2 + u16(out, start + 2) <= out.size())
            zeroAcQuantisers(out, start);
    }
    if (!dropped)
        return {};
    out.append("\xFF\xD9", 2);
    return out;
}

} // namespace imaging
