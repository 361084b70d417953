// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace testkit {

// Bytes that no JPEG reader may take for a photo, each with its name: empty,
// text and random files, streams cut in or after the header, frames beyond
// the pixel bound, processes the program does not read (12-bit, lossless,
// hierarchical) and a frame without a height.
struct UnusableJpeg {
    const char *name;
    QByteArray bytes;
};
[[nodiscard]] const QList<UnusableJpeg> &unusableJpegs();

} // namespace testkit
