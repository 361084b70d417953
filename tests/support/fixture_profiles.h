// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <lcms2.h>

namespace testkit {

// The bytes of an lcms profile, which is closed.
[[nodiscard]] QByteArray savedProfile(cmsHPROFILE profile);

// An RGB profile of `primaries` (x, y of red, green and blue) and `white`,
// with `curve` (which it takes) on every channel.
[[nodiscard]] QByteArray rgbProfile(const cmsCIExyYTRIPLE &primaries, cmsCIExyY white,
                                    cmsToneCurve *curve);

// Adobe RGB (1998) as lcms writes it: its primaries, D65 and a gamma of
// 563/256. A photo in it shows duller colours when its numbers are taken as
// sRGB.
[[nodiscard]] QByteArray adobeRgbProfile();

// lcms's own sRGB profile.
[[nodiscard]] QByteArray srgbProfile();

// The APP2 segment that carries `profile` whole, for JpegRecipe::segments.
[[nodiscard]] QPair<quint8, QByteArray> iccSegment(const QByteArray &profile);

} // namespace testkit
