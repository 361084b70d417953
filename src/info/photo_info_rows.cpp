// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/photo_info_rows.h"

#include "info/camera_values.h"
#include "info/number_format.h"
#include "info/property_text.h"

namespace info {

// Turns a photo's metadata texts into the label and value rows of the editor's information list.
// ReadPhotoFacts collects the raw texts from the image; InfoRowsFor formats them together with the
// stored pixel size and a length text its caller supplies. The first ten rows are built
// unconditionally, while the last five carry optional values, and the first of these without a
// value ends the list.
PhotoFacts ReadPhotoFacts(const imaging::Image &Image)
{
    PhotoFacts facts;
    facts.make = ReadPropertyText(Image, TagMake);
    facts.model = ReadPropertyText(Image, TagModel);
    facts.xResolution = ReadPropertyText(Image, TagXResolution);
    facts.dateTimeOriginal = ReadPropertyText(Image, TagDateTimeOriginal);
    facts.fNumber = ReadPropertyText(Image, TagFNumber);
    facts.exposureBias = ReadPropertyText(Image, TagExposureBiasValue);
    facts.exposureTime = ReadPropertyText(Image, TagExposureTime);
    facts.focalLength = ReadPropertyText(Image, TagFocalLength);
    facts.isoSpeed = ReadPropertyText(Image, TagISOSpeedRatings);
    facts.exposureProgram = ReadPropertyText(Image, TagExposureProgram);
    facts.meteringMode = ReadPropertyText(Image, TagMeteringMode);
    facts.software = ReadPropertyText(Image, TagSoftware);
    return facts;
}

QString ExposureProgramName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("手动");
    case 2:
        return QStringLiteral("自动");
    case 3:
        return QStringLiteral("光圈优先");
    case 4:
        return QStringLiteral("快门优先");
    default:
        return {};
    }
}

QString MeteringModeName(int code)
{
    // Codes 0, 1 and 4 have no case here and give the empty text, so their row appears without a
    // value and the list goes on.
    switch (code) {
    case 2:
        return QStringLiteral("中央重点测光");
    case 3:
        return QStringLiteral("点测光");
    case 5:
        return QStringLiteral("评价测光");
    case 6:
        return QStringLiteral("局部测光");
    default:
        return {};
    }
}

namespace {

// A coded value: empty text stays empty, a whole number is looked up, and
// anything else cannot be worked out (none).
std::optional<QString> codeName(const QString &text, QString (*name)(int))
{
    // This has to come before toInt, which fails on empty text: a photo without the tag would
    // otherwise end the list at this row.
    if (text.isEmpty())
        return QString();
    bool isNumber = false;
    const int code = text.toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return name(code);
}

} // namespace

QList<InfoRow> InfoRowsFor(const PhotoFacts &facts, QSize stored,
                           const std::optional<QString> &lengthText)
{
    const double xResolution = ParseRational(facts.xResolution, true);
    const QString aperture = ApertureValueText(facts.fNumber);
    // Widened before multiplying, since 50000 x 50000 is 2500000000 and overflows a 32-bit int.
    // The row further down shows whole units of 10000, so 6000 x 4000 reads 2400.
    const qint64 pixels = qint64(stored.width()) * stored.height();

    // The exposure bias row has no blank form: ParseRational gives 0 for a missing or malformed
    // text, which reads "0.00". For the resolution, 0 or less means a blank value.
    QList<InfoRow> rows = {
        {QStringLiteral("制造商"), facts.make},
        {QStringLiteral("相机型号"), facts.model},
        {QStringLiteral("照片大小"),
         QStringLiteral("%1×%2").arg(stored.width()).arg(stored.height())},
        {QStringLiteral("分 辨 率"),
         xResolution > 0 ? FormatFixed(xResolution, 0) + QStringLiteral(" DPI") : QString()},
        {QStringLiteral("拍摄时间"), facts.dateTimeOriginal},
        {QStringLiteral("光  圈"), aperture.isEmpty() ? QString() : QStringLiteral("F ") + aperture},
        {QStringLiteral("曝光补偿"), FormatFixed(ParseRational(facts.exposureBias, true), 2)},
        {QStringLiteral("快  门"), ShutterValueText(facts.exposureTime)},
        {QStringLiteral("焦  距"), FocalLengthValueText(facts.focalLength)},
        {QStringLiteral("ISO"), facts.isoSpeed},
    };

    // From here on a value may fail to come out; the list then ends with the
    // failing row's label.
    const std::pair<const char16_t *, std::optional<QString>> rest[] = {
        {u"曝光程序", codeName(facts.exposureProgram, ExposureProgramName)},
        {u"测光方式", codeName(facts.meteringMode, MeteringModeName)},
        {u"创建软件", facts.software},
        {u"象 素 值", QString::number(pixels / 10000) + QStringLiteral(" 万")},
        {u"文件长度", lengthText},
    };
    for (const auto &[label, value] : rest) {
        // Appended before the check below, so a failing row keeps its label. A metering mode text
        // of "5/1" leaves twelve rows, the last one with an empty value.
        rows.append({QString::fromUtf16(label), value.value_or(QString())});
        if (!value)
            break;
    }
    return rows;
}

} // namespace info
