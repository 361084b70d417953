// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>

namespace imaging {

// A photo's EXIF (an APP1 body, "Exif\0\0" and its TIFF structure) as a new
// file made from it must say, changed only where it has to be and otherwise
// byte for byte, so that maker notes and every offset into them stay valid:
// - each orientation entry (IFD0, however often, the EXIF IFD and the
//   thumbnail's IFD; SHORT or LONG) becomes 1 when the pixels were turned;
// - IFD0's ImageWidth and ImageLength and the EXIF IFD's PixelXDimension and
//   PixelYDimension name `size`;
// - the thumbnail's IFD is unlinked (its bytes stay, nothing points to them),
//   so that no viewer shows the old picture in the old orientation.
// Empty when the body is not a TIFF structure whose IFDs lie within it.
[[nodiscard]] QByteArray patchedExif(const QByteArray &app1Body, QSize size, bool pixelsTurned);

// The same body without where the photo was taken, still byte for byte
// otherwise: IFD0's GPS entry is taken out (the entries after it move up,
// the next-IFD link with them) and the GPS IFD and every value it points to
// become zeros, so that no coordinate is left in the bytes. The body as it
// was when it has no GPS entry; empty when the GPS IFD does not lie within
// it, or lies in IFD0's own entries.
[[nodiscard]] QByteArray withoutGps(const QByteArray &app1Body);

} // namespace imaging
