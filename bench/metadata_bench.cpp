// SPDX-License-Identifier: GPL-3.0-or-later
// What carrying metadata and converting colours cost a conversion, CPU time
// of PreparePhoto (read, decode, draw, encode in memory) at the default
// settings (longest side 800, quality 75), medians of rounds taking turns:
//   - camera-like photos (EXIF with a 40 KB maker note, a thumbnail and GPS,
//     8 KB of XMP with a city, IPTC with a city, orientation 6) plain, with
//     --keep-metadata and with --keep-metadata --strip-gps;
//   - the same pictures untagged, tagged sRGB and tagged Adobe RGB (the
//     last converted to sRGB).
//
//   cmake --build build --target metadata_bench && build/bench/metadata_bench [PHOTOS] [ROUNDS]
//
// PHOTOS (default 6) photos of 4000 x 3000 are made in a temporary folder.
#include "bench_timing.h"
#include "convert/convert_one_file.h"
#include "fixture_jpeg.h"
#include "fixture_profiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

// All test files are made before the first clock reading, so the cost of encoding them stays out
// of the figures. The timed loop then fills one list of samples per run, and the printing at the
// end reads those lists.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-3" all become 1. Both counts
    // must be at least 1: the report divides by the photos, and a median needs one sample.
    const int photos = argc > 1 ? std::max(1, atoi(argv[1])) : 6;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir;

    testkit::JpegRecipe base;
    base.width = 4000;
    base.height = 3000;
    base.quality = 92;
    QByteArray keywords;
    // Each entry is 25 bytes plus the digits of its number, so the loop stops after 290 entries,
    // at 8010 bytes.
    for (int i = 0; keywords.size() < 8000; ++i)
        keywords += "<rdf:li>keyword " + QByteArray::number(i) + "</rdf:li>";
    // The explicit length 29 keeps the zero byte that ends the 28-character identifier; without it
    // the array would stop before that byte.
    const QByteArray xmp =
        QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" tiff:Orientation=\"6\" "
        "photoshop:City=\"Reykjavik\"><dc:subject>"
        "<rdf:Bag>" +
        keywords + "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
    // The lengths must agree with the bytes: 0x1B is 27, the headline's 5 + 8 bytes plus the
    // city's 5 + 9. As 27 is odd, one zero byte pads the block to an even size.
    const QByteArray iptc = QByteArray("Photoshop 3.0\0", 14) +
                            QByteArray("8BIM\x04\x04\0\0\0\0\0\x1B", 12) +
                            QByteArray("\x1C\x02\x69\x00\x08"
                                       "Headline"
                                       "\x1C\x02\x5A\x00\x09"
                                       "Reykjavik",
                                       27) +
                            QByteArray(1, '\0');
    testkit::JpegRecipe thumb;
    thumb.width = 160;
    thumb.height = 120;

    std::map<QString, QStringList> sets;
    for (int i = 0; i < photos; ++i) {
        testkit::JpegRecipe recipe = base;
        // The four variants of a photo share these pixels, so their times differ by what the file
        // carries, not by the picture.
        recipe.pixels = testkit::noisyPhoto(base.width, base.height);
        const auto add = [&](const QString &set, const testkit::JpegRecipe &r) {
            sets[set].append(
                testkit::writeJpeg(dir.path(), QStringLiteral("%1-%2.jpg").arg(set).arg(i), r));
        };
        add("untagged", recipe);
        testkit::JpegRecipe srgb = recipe;
        srgb.segments = {testkit::iccSegment(testkit::srgbProfile())};
        add("srgb", srgb);
        testkit::JpegRecipe adobe = recipe;
        adobe.segments = {testkit::iccSegment(testkit::adobeRgbProfile())};
        add("adobe", adobe);
        testkit::JpegRecipe camera = recipe;
        camera.ifd0 = {testkit::asciiItem(0x010F, "Canon"), testkit::asciiItem(0x0110, "Camera"),
                       testkit::shortItem(0x0112, {6})};
        camera.exifIfd = {testkit::undefinedItem(0x927C, QByteArray(40000, '\x11')),
                          testkit::longItem(0xA002, {4000}), testkit::longItem(0xA003, {3000})};
        camera.exifThumbnail = testkit::makeJpeg(thumb);
        camera.gpsIfd = {testkit::asciiItem(0x0001, QByteArray("N\0", 2)),
                         testkit::rationalItem(0x0002, {{64, 1}, {8, 1}, {1234, 100}}),
                         testkit::asciiItem(0x0003, QByteArray("W\0", 2)),
                         testkit::rationalItem(0x0004, {{21, 1}, {56, 1}, {9876, 100}})};
        // 0xE1 is the APP1 marker, which holds XMP, and 0xED is APP13, which holds the IPTC block.
        // No colour profile is added here, so these runs measure metadata apart from colour
        // conversion.
        camera.segments = {{0xE1, xmp}, {0xED, iptc}};
        add("camera", camera);
    }

    const convert::SizeRule rule{convert::SizeMode::LongerSide, 800, 800};
    convert::PhotoOptions keep;
    keep.keepMetadata = true;
    // Copied from the options above, so metadata is still kept and only the GPS removal differs.
    convert::PhotoOptions strip = keep;
    strip.stripGps = true;
    // The name is both the printed label and the key of the samples, so the ratios below must
    // spell it exactly the same; another spelling would look up an empty list.
    struct Run {
        const char *name;
        QString set;
        convert::PhotoOptions options;
    };
    const Run runs[] = {{"camera photos, plain", "camera", {}},
                        {"camera photos, --keep-metadata", "camera", keep},
                        {"camera photos, --strip-gps", "camera", strip},
                        {"untagged", "untagged", {}},
                        {"tagged sRGB", "srgb", {}},
                        {"tagged Adobe RGB (converted)", "adobe", {}}};
    std::map<QString, std::vector<double>> cpu;
    // Every run gets one turn per round, so a slow spell of the machine is spread over the runs
    // instead of falling on one.
    for (int round = 0; round < rounds; ++round) {
        for (const Run &run : runs) {
            const double start = benchkit::cpuMilliseconds();
            for (const QString &photo : sets[run.set])
                (void)convert::PreparePhoto(photo, rule, 75, run.options);
            // One sample is the CPU time of the whole process for a full set, not for one photo.
            cpu[run.name].push_back(benchkit::cpuMilliseconds() - start);
        }
    }
    std::printf(
        "%d photos of 4000x3000 to 800, quality 75; CPU ms per photo, median of %d rounds\n",
        photos, rounds);
    for (const Run &run : runs)
        std::printf("  %-34s %8.1f\n", run.name, benchkit::median(cpu[run.name]) / photos);
    // Totals can be divided directly because every set holds the same number of photos. For
    // example, 330 ms against 300 ms gives 1.100, a tenth more CPU time.
    const auto ratio = [&](const char *a, const char *b) {
        return benchkit::median(cpu[a]) / benchkit::median(cpu[b]);
    };
    std::printf("  --keep-metadata / plain:          %.3f\n",
                ratio("camera photos, --keep-metadata", "camera photos, plain"));
    // Compared with keeping metadata rather than with plain, so that the ratio shows the GPS step
    // alone.
    std::printf("  --strip-gps / --keep-metadata:    %.3f\n",
                ratio("camera photos, --strip-gps", "camera photos, --keep-metadata"));
    std::printf("  sRGB-tagged / untagged:           %.3f\n", ratio("tagged sRGB", "untagged"));
    std::printf("  Adobe RGB / untagged:             %.3f\n",
                ratio("tagged Adobe RGB (converted)", "untagged"));
    return 0;
}
