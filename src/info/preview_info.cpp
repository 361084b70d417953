// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/preview_info.h"

#include "imaging/rounding.h"
#include "info/camera_values.h"
#include "info/number_format.h"
#include "info/property_text.h"

namespace info {

namespace {

// The shorter side of the frame, through the single-precision scale.
int shorterSide(int shorter, int longer)
{
    // The longer side must not be 0, which ThumbnailFrame ensures. For sides 240 and 181 the scale
    // is 2 and the quotient 90.5, which goes to the even 90.
    const float scale = float(double(longer) / kPreviewFrameSide);
    return int(imaging::RoundHalfEven(float(double(shorter) / double(scale))));
}

} // namespace

QSize ThumbnailFrame(int W, int H)
{
    if (W <= 0 || H <= 0)
        return {0, 0};
    QSize frame = W > H ? QSize(kPreviewFrameSide, shorterSide(H, W))
                        : QSize(shorterSide(W, H), kPreviewFrameSide);
    // Both sides must exceed the photo. A 100 x 80 photo gives a 120 x 96 frame and falls back to
    // 100 x 80, but 119 x 10 gives 120 x 10, whose height is not larger, so that frame stays.
    if (frame.width() > W && frame.height() > H)
        frame = QSize(W, H); // never enlarged
    return frame;
}

QSize ThumbnailSizeForPanel(QSize panel)
{
    // A 1000 x 4 photo has a 120 x 0 panel, so a side can be -1 here; the test below turns this
    // into 0 x 0.
    const QSize size(panel.width() - 1, panel.height() - 1);
    return size.width() > 0 && size.height() > 0 ? size : QSize(0, 0);
}

PreviewFacts ReadPreviewFacts(const imaging::Image &Image)
{
    // Filled by position, so the order must follow the fields of PreviewFacts; all are QString,
    // and a swap would still compile.
    return {
        ReadPropertyText(Image, TagModel),           ReadPropertyText(Image, TagFNumber),
        ReadPropertyText(Image, TagExposureTime),    ReadPropertyText(Image, TagFocalLength),
        ReadPropertyText(Image, TagISOSpeedRatings), ReadPropertyText(Image, TagDateTimeOriginal),
    };
}

PreviewTexts EmptyPreviewTexts()
{
    return {
        QStringLiteral("图片尺寸：(无)"), QStringLiteral("相机："), QStringLiteral("光圈："),
        QStringLiteral("快门："),         QStringLiteral("焦距："), QStringLiteral("ISO ："),
        QStringLiteral("拍摄时间："),
    };
}

PreviewTexts PreviewTextsFor(QSize photo, QSize panel, const PreviewFacts &facts)
{
    PreviewTexts texts;
    // The second pair is the panel's size, not the thumbnail's: a 4000 x 3000 photo reads 120×90
    // although the thumbnail asked for is 119 x 89.
    texts.Label13 = QStringLiteral("图片尺寸：%1×%2 (缩略图:%3×%4)")
                        .arg(photo.width())
                        .arg(photo.height())
                        .arg(panel.width())
                        .arg(panel.height());
    texts.Label18 = QStringLiteral("相机：") + facts.model;

    texts.Label19 = QStringLiteral("光圈：");
    // The "f " prefix is added only with a value, so a missing aperture leaves the same bare
    // caption as EmptyPreviewTexts.
    if (const QString f = ApertureValueText(facts.fNumber); !f.isEmpty())
        texts.Label19 += QStringLiteral("f ") + f;

    texts.Label20 = QStringLiteral("快门：");
    if (const QString shutter = ShutterValueText(facts.exposureTime); !shutter.isEmpty())
        texts.Label20 += shutter + QStringLiteral(" 秒");

    texts.Label21 = QStringLiteral("焦距：") + FocalLengthValueText(facts.focalLength);
    texts.Label22 = QStringLiteral("ISO ：") + facts.isoSpeed;
    texts.Label23 = QStringLiteral("拍摄时间：") + facts.dateTimeOriginal;
    return texts;
}

std::optional<PreviewLayout> LayOutPreview(const imaging::Image &Image)
{
    if (Image.isNull())
        return std::nullopt;
    const QSize panel = ThumbnailFrame(Image.width(), Image.height());
    return PreviewLayout{panel, ThumbnailSizeForPanel(panel),
                         PreviewTextsFor(Image.size(), panel, ReadPreviewFacts(Image))};
}

} // namespace info
