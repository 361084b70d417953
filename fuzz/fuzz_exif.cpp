// SPDX-License-Identifier: GPL-3.0-or-later
// EXIF bodies (the APP1 segment after its marker and length): every item
// read as the program's text, every text parsed as a fraction both ways,
// the camera values, the EXIF thumbnail's header; and the body patched for
// a new file, with and without its GPS data, which must keep its length.
#include "fuzz_support.h"

#include "imaging/exif_patch.h"
#include "imaging/jpeg_header.h"
#include "imaging/property_item.h"
#include "info/camera_values.h"
#include "info/property_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::setUpOnce();
    const QByteArray input = fuzzing::bytes(data, size);
    const imaging::PropertyItems items = imaging::PropertyItems::parse(input);
    for (quint32 tag : items.tags()) {
        const auto item = items.item(tag);
        if (!item)
            __builtin_trap(); // every listed tag can be read
        const QString text = info::PropertyText(*item);
        (void)info::ParseRational(text, true);
        (void)info::ParseRational(text, false);
        (void)info::ApertureValueText(text);
        (void)info::ShutterValueText(text);
        (void)info::FocalLengthValueText(text);
    }
    (void)imaging::parseJpegHeader(items.thumbnailJpeg());
    const QByteArray patched = imaging::patchedExif(input, {800, 600}, true);
    if (!patched.isEmpty() && patched.size() != input.size())
        __builtin_trap();
    // Without GPS too, and then patched as a conversion does.
    const QByteArray withoutGps = imaging::withoutGps(input);
    if (!withoutGps.isEmpty() && withoutGps.size() != input.size())
        __builtin_trap();
    const QByteArray both = imaging::patchedExif(withoutGps, {800, 600}, true);
    if (!both.isEmpty() && both.size() != input.size())
        __builtin_trap();
    // The raw bytes as a fraction text too: the parser takes any text.
    (void)info::ParseRational(QString::fromLatin1(input.left(64)), true);
    return 0;
}
