// SPDX-License-Identifier: GPL-3.0-or-later
#include "unusable_jpegs.h"

#include "fixture_jpeg.h"

#include <QRandomGenerator>

namespace testkit {

// Builds the list once, on the first call, and hands out the same one afterwards. Most entries are
// derived from one small valid JPEG of 40x30, by cutting it at a marker or by changing a field of
// its frame header, so that each differs from a readable file in a known way.
const QList<UnusableJpeg> &unusableJpegs()
{
    static const QList<UnusableJpeg> list = [] {
        JpegRecipe fixture;
        fixture.width = 40;
        fixture.height = 30;
        const QByteArray jpeg = makeJpeg(fixture);
        QByteArray random(5000, '\0');
        // The fixed seed gives the same bytes in every run, so a failure can be repeated.
        QRandomGenerator generator(3);
        for (char &c : random)
            c = char(generator.bounded(256));
        // Everything before the start-of-scan marker (FF DA): tables and frame, but no picture
        // data.
        const QByteArray header = jpeg.left(jpeg.indexOf("\xFF\xDA"));
        return QList<UnusableJpeg>{
            {"empty", QByteArray()},
            {"text", QByteArray("hello")},
            {"XPM text", QByteArray("/* XPM */\nstatic char *x[] = {};")},
            {"random bytes", random},
            {"start marker, then random", QByteArray("\xFF\xD8", 2) + random},
            {"cut inside the header", jpeg.left(jpeg.indexOf("\xFF\xC4") + 10)},
            {"header only", header},
            {"no scan", header + QByteArray("\xFF\xD9", 2)},
            {"huge header", withFrameSize(jpeg, 65000, 65000)},
            {"just over the pixel bound", withFrameSize(jpeg, 20001, 20000)},
            {"beyond the pixel bound", withFrameSize(jpeg, 30000, 20000)},
            {"12-bit samples", withPrecision(jpeg, 12)},
            {"lossless process", withFrameMarker(jpeg, 0xC3)},
            {"hierarchical process", withFrameMarker(jpeg, 0xC5)},
            {"no height", withFrameSize(jpeg, 40, 0)},
        };
    }();
    return list;
}

} // namespace testkit
