// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-stream decodes: to RGB at every DCT scale the layer uses and to
// planes, with the memory budget in force.
#include "fuzz_support.h"

#include "imaging/jpeg_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::setUpOnce();
    const QByteArray input = fuzzing::bytes(data, size);
    // The input's length picks one more scale, so each input stays cheap.
    const int scales[] = {1, 2, 4};
    const int other = scales[size % 3];
    for (int denominator : {8, other}) {
        imaging::DecodeStatus status;
        const QImage image = imaging::decodeJpeg(input, denominator, &status);
        const bool decoded =
            status == imaging::DecodeStatus::Clean || status == imaging::DecodeStatus::Damaged;
        if (decoded == image.isNull())
            __builtin_trap(); // the status must say whether there are pixels
        imaging::DecodeStatus planeStatus;
        (void)imaging::decodeJpegPlanes(input, denominator, {}, &planeStatus);
    }
    return 0;
}
