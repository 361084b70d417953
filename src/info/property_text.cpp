// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/property_text.h"

#include <QStringDecoder>

#include <optional>

namespace info {

namespace {

// Converts the bytes of metadata items to text, and fraction texts to numbers. ReadPropertyText
// fetches an item from the image and PropertyText picks the conversion by its type code.
// ParseRational accepts the "a/b" form that PropertyText writes for rational items. The word
// helper reads four bytes without a length check, so its caller must test the size first.
quint32 littleEndianWord(const QByteArray &bytes, int offset)
{
    return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8 |
           quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
}

QString asciiText(const QByteArray &value)
{
    const qsizetype nul = value.indexOf('\0');
    const QByteArray bytes = nul < 0 ? value : value.left(nul);
    // Stateless makes a multi-byte sequence cut off at the end count as an error instead of being
    // held for a next call, so such text falls back to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs when its result is converted to QString, so hasError is only meaningful
    // after this line.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// A signed 32-bit decimal integer: leading blanks, an optional sign, digits
// and nothing else.
std::optional<qint32> parseInt32(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Refuses empty text, blanks alone and a sign without digits.
    if (i == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        // Checking after each digit keeps the 64-bit magnitude from overflowing on long input.
        // 2147483648 passes because it is valid with a minus sign; the test after the loop refuses
        // it as a positive value.
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

} // namespace

QString PropertyText(const imaging::PropertyItem &Item)
{
    const QByteArray &value = Item.value;
    switch (Item.type) {
    case imaging::PropertyTypeByte:
        return value.isEmpty() ? QString() : QString::number(quint8(value[0]));
    case imaging::PropertyTypeASCII:
        return asciiText(value);
    case imaging::PropertyTypeShort:
        if (value.size() < 2)
            return {};
        // Low byte first: 0x90 0x01 gives 144 + 256 = 400. The quint8 casts keep bytes above 127
        // from being sign-extended.
        return QString::number(quint16(quint8(value[0]) | quint8(value[1]) << 8));
    case imaging::PropertyTypeRational:
    case imaging::PropertyTypeSRational:
        if (value.size() < 8)
            return {};
        return QString::number(qint32(littleEndianWord(value, 0))) + u'/' +
               QString::number(qint32(littleEndianWord(value, 4)));
    default:
        return {};
    }
}

QString ReadPropertyText(const imaging::Image &Image, quint32 Tag)
{
    if (Image.propertyItemSize(Tag) == 0)
        return {};
    const auto item = Image.propertyItem(Tag);
    return item ? PropertyText(*item) : QString();
}

double ParseRational(const QString &Text, bool Direct)
{
    qsizetype begin = 0;
    qsizetype end = Text.size();
    while (begin < end && Text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && Text[end - 1].unicode() <= 32)
        --end;
    const QStringView trimmed = QStringView(Text).mid(begin, end - begin);

    const qsizetype slash = trimmed.indexOf(u'/');
    if (slash < 0)
        return 0;
    const auto numerator = parseInt32(trimmed.left(slash));
    const auto denominator = parseInt32(trimmed.mid(slash + 1));
    if (!numerator || !denominator)
        return 0;

    // Held as double, so the division keeps its fraction: "28/10" gives 2.8 when Direct, and
    // "1/250" gives 250 when not.
    const double dividend = Direct ? *numerator : *denominator;
    const double divisor = Direct ? *denominator : *numerator;
    if (divisor == 0 || dividend == 0)
        return 0; // also keeps -0.0 out of the callers' texts
    return dividend / divisor;
}

} // namespace info
