// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the other formats (PNG, TIFF, WebP, HEIF): header and whole
// decode, under the fuzzers' small budget. The reader is chosen by the bytes,
// so one entry serves every format; each format's target differs by the
// seed corpus it starts from (scripts/fuzz.sh).
#include "fuzz_support.h"

#include "imaging/other_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::setUpOnce();
    const QByteArray input = fuzzing::bytes(data, size);
    (void)imaging::readOtherHeader(input);
    const imaging::OtherPicture picture = imaging::decodeOtherFormat(input);
    const bool decoded = picture.status == imaging::DecodeStatus::Clean ||
                         picture.status == imaging::DecodeStatus::Damaged;
    if (decoded == picture.pixels.isNull())
        __builtin_trap(); // the status must say whether there are pixels
    if (decoded && (picture.exifOrientation < 1 || picture.exifOrientation > 8))
        __builtin_trap();
    return 0;
}
