// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QSize>
#include <QString>

#include <optional>

// What the main window's preview panel shows for a photo, worked out without
// any widget: the panel's size, the thumbnail to ask for, the seven label
// texts, and the editor's navigation button states.
namespace info {

// Longer side of the preview frame, in pixels.
inline constexpr int kPreviewFrameSide = 120;

// The preview panel's size for a W x H photo: the longer side 120, the other
// H / s (or W / s) with the scale s = W / 120 (or H / 120) held in single
// precision and the quotient rounded to single precision, then to the nearest
// integer with halves to even. Square photos take the W <= H branch. A photo
// smaller than that frame in both directions (strictly) keeps its own size.
// 0 x 0 for a photo without pixels.
[[nodiscard]] QSize ThumbnailFrame(int W, int H);

// The thumbnail to draw at 0,0 in a panel of this size: one pixel less in each
// direction. Empty when a side comes out as 0 (an extremely narrow photo): no
// thumbnail is drawn then, but the panel is still shown.
[[nodiscard]] QSize ThumbnailSizeForPanel(QSize panel);

// The property texts the preview shows, as ReadPropertyText gives them.
struct PreviewFacts {
    QString model;            // tag 272
    QString fNumber;          // tag 33437
    QString exposureTime;     // tag 33434
    QString focalLength;      // tag 37386
    QString isoSpeed;         // tag 34855
    QString dateTimeOriginal; // tag 36867
};
[[nodiscard]] PreviewFacts ReadPreviewFacts(const imaging::Image &Image);

// The seven label texts, each named after its label.
struct PreviewTexts {
    QString Label13; // pixel size and panel size
    QString Label18; // camera model
    QString Label19; // aperture
    QString Label20; // shutter
    QString Label21; // focal length
    QString Label22; // ISO speed
    QString Label23; // time of shooting

    bool operator==(const PreviewTexts &) const = default;
};

// The labels of the empty preview ("图片尺寸：(无)", "相机：", ...).
[[nodiscard]] PreviewTexts EmptyPreviewTexts();

// The labels for a photo of `photo` pixels shown in a panel of `panel` pixels.
[[nodiscard]] PreviewTexts PreviewTextsFor(QSize photo, QSize panel, const PreviewFacts &facts);

// Everything the preview needs from one opened photo; none when the photo has
// no pixel size (undecodable, deleted): the panel then stays hidden and the
// labels keep their texts.
struct PreviewLayout {
    QSize panel;     // Panel2's size; the picture box is 2 pixels smaller
    QSize thumbnail; // ask the image for this, draw it at 0,0; may be empty
    PreviewTexts texts;
};
[[nodiscard]] std::optional<PreviewLayout> LayOutPreview(const imaging::Image &Image);

} // namespace info
