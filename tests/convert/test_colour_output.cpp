// SPDX-License-Identifier: GPL-3.0-or-later
// New files show the photo's colours: a photo in another colour space is
// written in sRGB (or keeps its profile with its metadata); untagged and
// sRGB photos are written exactly as before.
#include "convert/convert_one_file.h"
#include "fixture_formats.h"
#include "fixture_jpeg.h"
#include "fixture_profiles.h"
#include "imaging/colour_profile.h"
#include "imaging/image.h"
#include "imaging/jpeg_header.h"
#include "test_helpers.h"

#include <QColorSpace>
#include <QTemporaryDir>
#include <QTest>

#include <lcms2.h>
#include <turbojpeg.h>

#include <cmath>

#include <memory>
#include <vector>

using namespace testkit;

namespace {

// Converts test photos that carry colour profiles and measures how far the results lie from lcms's
// own conversion. The helpers above the class build profiles, draw a test picture and compute the
// reference pixels and the mean colour difference. Most tests write a photo with a profile, pass
// it through convert::PreparePhoto() and compare the decoded JPEG with the reference; a few call
// the imaging functions directly. Several also check that ignoring the profile would give a
// clearly larger difference, so that a close match proves the profile was used.
QByteArray linearGreyProfile()
{
    // A gamma of 1.0 makes the stored level proportional to light. The profile keeps its own copy
    // of the curve, so the curve is freed here.
    cmsToneCurve *linear = cmsBuildGamma(nullptr, 1.0);
    const QByteArray bytes = savedProfile(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    return bytes;
}

// A CMYK press profile in miniature: inks that print darker than their
// plain complements (a curve of 1.6) over a black that shares them.
QByteArray cmykProfile()
{
    // Static for two reasons: the transform is built once and kept until the process ends, and the
    // sampler below can use it without a capture. lcms takes the sampler as a plain function
    // pointer, which a capturing lambda cannot become.
    static cmsHTRANSFORM toLab = [] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsCloseProfile(lab);
        cmsCloseProfile(srgb);
        return t;
    }();
    // Called once per grid node with the four inks as 0 to 65535, black last. With cyan at half
    // and no black, red is 0.5^1.6, about 0.33, where the plain complement would give 0.5; half
    // black halves that again. Returning 0 would stop the sampling.
    const auto sampler = [](const cmsUInt16Number in[], cmsUInt16Number out[], void *) -> int {
        const double k = in[3] / 65535.0;
        double rgb[3];
        for (int i = 0; i < 3; ++i)
            rgb[i] = std::pow(1.0 - in[i] / 65535.0, 1.6) * (1.0 - k);
        cmsCIELab lab;
        cmsDoTransform(toLab, rgb, &lab, 1);
        cmsFloat2LabEncoded(out, &lab);
        return 1;
    };
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // Nine steps for each of four inks give 6561 nodes, or 39,366 bytes at three 16-bit values
    // each. That matters because iccSegments() puts the profile in a single JPEG segment, which
    // holds less than 64 KB; 11 steps would already need 87,846 bytes.
    cmsStage *grid = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, sampler, nullptr, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, grid);
    // A v4 table has curves before and after its grid.
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    // Null curves are identities, so these stages change no values. With one inserted at the
    // beginning and one at the end, the order is curves, grid, curves.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // cmsWriteTag() stored a copy of the pipeline, so it can be freed before the profile is saved.
    cmsPipelineFree(pipeline);
    return savedProfile(profile);
}

// A CMYK stream's samples as stored (inverted), in the Format_RGB32 shape.
QImage storedCmyk(const QByteArray &jpeg)
{
    // The QImage serves only as a buffer with four bytes per pixel: its bytes are C, M, Y and K,
    // not colours, until a transform has run over them. The header is read first because the
    // buffer needs the picture's size.
    tjhandle tj = tjInitDecompress();
    int width = 0, height = 0, sampling = 0, space = 0;
    tjDecompressHeader3(tj, reinterpret_cast<const uchar *>(jpeg.constData()),
                        (unsigned long)jpeg.size(), &width, &height, &sampling, &space);
    QImage samples(width, height, QImage::Format_RGB32);
    tjDecompress2(tj, reinterpret_cast<const uchar *>(jpeg.constData()), (unsigned long)jpeg.size(),
                  samples.bits(), width, int(samples.bytesPerLine()), height, TJPF_CMYK,
                  TJFLAG_ACCURATEDCT);
    tjDestroy(tj);
    return samples;
}

// Wraps the profile as the one-element list that JpegRecipe::segments takes.
QList<QPair<quint8, QByteArray>> iccSegments(const QByteArray &profile)
{
    return {iccSegment(profile)};
}

// Saturated colours and greys, where a colour space shows most.
QImage colourfulPattern()
{
    // Twelve hues in columns of 8 pixels, four saturations in bands of 16 rows, and eight
    // brightness steps within each column. The pixel at (20, 40) has hue 60, saturation 135 and
    // value 223. The sides differ so that a wrong turn shows in the size.
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            image.setPixel(
                x, y,
                QColor::fromHsv((x / 8) * 30 % 360, 255 - (y / 16) * 60, 255 - (x % 8) * 8).rgb());
    return image;
}

// The pixels `from` its profile to sRGB, as lcms converts them on its own.
QImage referenceConversion(const QImage &pixels, const QByteArray &profile)
{
    cmsHPROFILE source =
        cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    // Writing to the rows detaches this image, so the caller's pixels stay as they were.
    QImage out = pixels.convertToFormat(QImage::Format_RGB32);
    // Each row is converted in place, which works because both formats take four bytes per pixel.
    // TYPE_BGRA_8 matches the byte order of Format_RGB32 on little-endian machines. lcms skips the
    // fourth byte, so it keeps the value it had.
    for (int y = 0; y < out.height(); ++y)
        cmsDoTransform(transform, out.scanLine(y), out.scanLine(y), cmsUInt32Number(out.width()));
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    return out;
}

// Mean CIEDE2000 difference of two sRGB pictures of one size.
double meanDeltaE2000(const QImage &a, const QImage &b)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_BGRA_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    // One row of Lab values for each picture, reused for every line. Width and height come from
    // `a` alone, so `b` must not be smaller.
    std::vector<cmsCIELab> la(size_t(a.width())), lb(size_t(a.width()));
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        cmsDoTransform(toLab, ra.constScanLine(y), la.data(), cmsUInt32Number(a.width()));
        cmsDoTransform(toLab, rb.constScanLine(y), lb.data(), cmsUInt32Number(a.width()));
        for (int x = 0; x < a.width(); ++x)
            sum += cmsCIE2000DeltaE(&la[size_t(x)], &lb[size_t(x)], 1, 1, 1);
    }
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    // A mean hides single pixels: in a 96x64 picture, one pixel that is off by 60 adds less than
    // 0.01. The grid test below looks at the worst colour instead.
    return sum / (double(a.width()) * a.height());
}

} // namespace

class TestColourOutput : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so they can use m_dir
    // without checking it.
    void initTestCase();
    void adobeRgbWrittenInSrgb();
    void srgbAndUntaggedUnchanged_data();
    void srgbAndUntaggedUnchanged();
    void greyProfileApplied();
    void rgbProfilesAsTheirColourScience_data();
    void rgbProfilesAsTheirColourScience();
    void cmykThroughItsProfile();
    void uprightSrgbForAnyReader();
    void otherFormatsUprightInSrgb_data();
    void otherFormatsUprightInSrgb();

private:
    // Shared by all tests and kept until the end, so files written under the same name replace
    // each other.
    QTemporaryDir m_dir;
    QString write(const QString &name, const QList<QPair<quint8, QByteArray>> &segments,
                  bool keepMetadata = false);
};

void TestColourOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Writes the pattern as name.jpg with the given segments, converts it at full size, stores the
// result as name-out.jpg and returns that path, or an empty string if the conversion failed. Tests
// also read name.jpg back by its name.
QString TestColourOutput::write(const QString &name,
                                const QList<QPair<quint8, QByteArray>> &segments, bool keepMetadata)
{
    JpegRecipe recipe;
    recipe.width = 96;
    recipe.height = 64;
    recipe.pixels = colourfulPattern();
    recipe.colour = JpegRecipe::Colour::Rgb444;
    // High quality keeps the loss of this first encoding small beside the differences being
    // measured.
    recipe.quality = 98;
    recipe.segments = segments;
    const QString photo = writeJpeg(m_dir.path(), name + ".jpg", recipe);
    convert::PhotoOptions options;
    options.keepMetadata = keepMetadata;
    // 100 %, quality 95: the colours are what changes.
    const convert::PreparedPhoto prepared = convert::PreparePhoto(
        photo, convert::SizeRule{convert::SizeMode::Percent, 100, 100}, 95, options);
    if (!prepared.result.ok())
        return {};
    return writeFile(m_dir.path(), name + "-out.jpg", prepared.jpeg);
}

void TestColourOutput::adobeRgbWrittenInSrgb()
{
    const QByteArray adobe = adobeRgbProfile();
    QVERIFY(imaging::needsSrgbConversion(adobe));
    const QString out = write("adobe", iccSegments(adobe));
    QVERIFY(!out.isEmpty());
    const QByteArray written = readAll(out);
    // The samples are sRGB now; a profile left in the file would make a reader convert them a
    // second time.
    QVERIFY(imaging::iccProfileOf(written).isEmpty());

    // The reference starts from the decoded photo rather than from the pattern, so the loss of the
    // first encoding is on both sides and does not count.
    const QImage source = decodeWithLibjpeg(readAll(m_dir.filePath("adobe.jpg")));
    const QImage reference = referenceConversion(source, adobe);
    const QImage output = decodeWithLibjpeg(written);
    const double converted = meanDeltaE2000(output, reference);
    QVERIFY2(converted <= 1.0, qPrintable(QString::number(converted)));
    // The numbers kept as they were would be far off.
    QVERIFY2(meanDeltaE2000(source, reference) > 3.0,
             qPrintable(QString::number(meanDeltaE2000(source, reference))));

    // With the metadata, the profile goes over and the numbers stay.
    const QString kept = write("adobe-kept", iccSegments(adobe), true);
    // The profile must come through byte for byte, since the unchanged numbers have their meaning
    // only with it.
    QCOMPARE(imaging::iccProfileOf(readAll(kept)), adobe);
    QVERIFY(meanDeltaE2000(decodeWithLibjpeg(readAll(kept)), source) < 1.0);
}

void TestColourOutput::srgbAndUntaggedUnchanged_data()
{
    // Two differently built sRGB profiles and 200 bytes that are no profile at all; each must
    // leave the output as if the photo were untagged.
    QTest::addColumn<QByteArray>("profile");
    QTest::newRow("lcms sRGB") << savedProfile(cmsCreate_sRGBProfile());
    QTest::newRow("Qt sRGB") << QColorSpace(QColorSpace::SRgb).iccProfile();
    QTest::newRow("not a profile") << QByteArray(200, 'x');
}

void TestColourOutput::srgbAndUntaggedUnchanged()
{
    QFETCH(QByteArray, profile);
    QVERIFY(!imaging::needsSrgbConversion(profile));
    const QString plain = write("untagged", {});
    const QString tagged = write("tagged", iccSegments(profile));
    QVERIFY(!plain.isEmpty() && !tagged.isEmpty());
    // The two photos differ only in their segments, so whole files can be compared byte for byte.
    QCOMPARE(readAll(tagged), readAll(plain));
}

void TestColourOutput::rgbProfilesAsTheirColourScience_data()
{
    QTest::addColumn<QByteArray>("profile");
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyY d50{0.3457, 0.3585, 1.0};
    // Parameters g, a, b, c and d of lcms's curve type 4: (a*x + b)^g from d upwards and c*x below
    // it. At x = 0.04045 the linear part gives about 0.0031.
    const double srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    QTest::newRow("Adobe RGB") << adobeRgbProfile();
    QTest::newRow("Display P3: sRGB's curve, wider primaries")
        << rgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, d65,
                      cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
    QTest::newRow("ProPhoto-like: D50, gamma 1.8, primaries beyond sRGB")
        << rgbProfile({{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}}, d50,
                      cmsBuildGamma(nullptr, 1.8));
    // A pure power of 2.6 stored as 1024 samples, so the conversion has to read a table instead of
    // a formula. The last index, 1023, maps to 65535.
    std::vector<cmsUInt16Number> table(1024);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = cmsUInt16Number(std::lround(65535 * std::pow(i / 1023.0, 2.6)));
    QTest::newRow("a tabulated curve")
        << rgbProfile({{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}, d65,
                      cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(table.size()),
                                                   table.data()));
}

// Every colour of a grid comes out within a level of lcms's own conversion
// in floating point, for profiles made of curves and a matrix.
void TestColourOutput::rgbProfilesAsTheirColourScience()
{
    QFETCH(QByteArray, profile);
    // 52 levels in steps of 5 reach exactly from 0 to 255, so 140,608 colours are tried. Red and
    // green share the x axis: red 10, green 3 and blue 7 lie at (523, 7) and hold the colour (50,
    // 15, 35).
    QImage pixels(52 * 52, 52, QImage::Format_RGB32);
    for (int r = 0; r < 52; ++r)
        for (int g = 0; g < 52; ++g)
            for (int b = 0; b < 52; ++b)
                pixels.setPixel(r * 52 + g, b, qRgb(r * 5, g * 5, b * 5));
    // convertToSrgb() works in place, so it gets a copy; `pixels` is still needed as the input of
    // the exact conversion.
    QImage converted = pixels;
    QVERIFY(imaging::convertToSrgb(converted, profile));

    cmsHPROFILE source = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM exact = cmsCreateTransform(source, TYPE_RGB_DBL, srgb, TYPE_RGB_DBL,
                                             INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION);
    // The transform no longer needs the profiles once it is created. They are closed before the
    // check because a failed QVERIFY returns at once.
    cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    QVERIFY(exact);
    int worst = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb in = pixels.pixel(x, y), out = converted.pixel(x, y);
            const double from[3] = {qRed(in) / 255.0, qGreen(in) / 255.0, qBlue(in) / 255.0};
            double to[3];
            cmsDoTransform(exact, from, to, 1);
            // Clamped before rounding, because the floating-point result can leave 0 to 1 for
            // colours outside sRGB: 1.2 counts as 255 and -0.1 as 0.
            const int expected[3] = {int(std::lround(std::clamp(to[0], 0.0, 1.0) * 255)),
                                     int(std::lround(std::clamp(to[1], 0.0, 1.0) * 255)),
                                     int(std::lround(std::clamp(to[2], 0.0, 1.0) * 255))};
            // Keeps the largest error of any channel of any colour, so a single wrong colour fails
            // the row.
            worst = std::max({worst, std::abs(qRed(out) - expected[0]),
                              std::abs(qGreen(out) - expected[1]),
                              std::abs(qBlue(out) - expected[2])});
        }
    }
    cmsDeleteTransform(exact);
    QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
}

void TestColourOutput::greyProfileApplied()
{
    // Linear grey: mid levels are much lighter in sRGB.
    const QByteArray grey = linearGreyProfile();
    QVERIFY(imaging::needsSrgbConversion(grey));
    QImage level(4, 1, QImage::Format_RGB32);
    level.fill(qRgb(50, 50, 50));
    QVERIFY(imaging::convertToSrgb(level, grey));
    // Level 50 is 0.196 of full light, which sRGB's curve turns into about 122. Kept as it was it
    // would still be 50, so 110 separates the two clearly. Red equal to blue shows that no tint
    // came in.
    QVERIFY2(qRed(level.pixel(0, 0)) > 110 && qRed(level.pixel(0, 0)) == qBlue(level.pixel(0, 0)),
             qPrintable(QString::number(qRed(level.pixel(0, 0)))));
    QCOMPARE(qAlpha(level.pixel(3, 0)), 255);
}

void TestColourOutput::cmykThroughItsProfile()
{
    const QByteArray profile = cmykProfile();
    QVERIFY(imaging::isCmykProfile(profile));
    JpegRecipe recipe;
    recipe.width = 96;
    recipe.height = 64;
    recipe.pixels = colourfulPattern();
    recipe.colour = JpegRecipe::Colour::Cmyk;
    recipe.quality = 98;
    recipe.cmykBlack = 230;
    recipe.segments = iccSegments(profile);
    const QString photo = writeJpeg(m_dir.path(), "cmyk.jpg", recipe);
    const convert::PreparedPhoto prepared =
        convert::PreparePhoto(photo, convert::SizeRule{convert::SizeMode::Percent, 100, 100}, 95);
    QVERIFY(prepared.result.ok());

    // The stored samples through the profile, as lcms converts them alone.
    QImage reference = storedCmyk(readAll(photo));
    cmsHPROFILE cmyk = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The _REV format reads inverted inks, which is how the samples are stored in the JPEG.
    cmsHTRANSFORM transform = cmsCreateTransform(cmyk, TYPE_CMYK_8_REV, srgb, TYPE_BGRA_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, 0);
    for (int y = 0; y < reference.height(); ++y) {
        cmsDoTransform(transform, reference.scanLine(y), reference.scanLine(y),
                       cmsUInt32Number(reference.width()));
        // The fourth byte held black and the transform leaves it alone, so it has to be set to
        // opaque before the buffer counts as an RGB32 picture.
        auto *row = reinterpret_cast<QRgb *>(reference.scanLine(y));
        for (int x = 0; x < reference.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(cmyk);

    const double converted = meanDeltaE2000(decodeWithLibjpeg(prepared.jpeg), reference);
    QVERIFY2(converted <= 1.0, qPrintable(QString::number(converted)));
    // The plain complement of the inks, as an untagged CMYK photo is shown.
    recipe.segments.clear();
    const QImage plain =
        imaging::Image::load(writeJpeg(m_dir.path(), "cmyk-untagged.jpg", recipe)).pixels();
    // Without this lower bound, the match above could also come from a profile too close to the
    // plain complement to prove anything.
    QVERIFY2(meanDeltaE2000(plain, reference) > 3.0,
             qPrintable(QString::number(meanDeltaE2000(plain, reference))));
}

void TestColourOutput::uprightSrgbForAnyReader()
{
    const QByteArray adobe = adobeRgbProfile();
    const QImage stored = colourfulPattern();
    // Orientation 6 asks for a quarter turn clockwise, so the stored 96x64 becomes 64x96.
    const QImage upright = imaging::uprightSrgb(stored, 6, adobe);
    QCOMPARE(upright.size(), QSize(64, 96));
    const QImage expected = referenceConversion(stored, adobe).transformed(QTransform().rotate(90));
    // No JPEG encoding lies between the two pictures, so the limit is tighter than in the tests
    // that read a written file.
    QVERIFY(meanDeltaE2000(upright, expected) < 0.5);
    // Without a profile, only turned.
    QCOMPARE(imaging::uprightSrgb(stored, 6, {}), stored.transformed(QTransform().rotate(90)));
}

void TestColourOutput::otherFormatsUprightInSrgb_data()
{
    QTest::addColumn<QString>("name");
    // Added to by 1 for the lower bound at the end of the test, so each row sets both limits at
    // once.
    QTest::addColumn<double>("within"); // mean ΔE2000 the format's own coding adds

    QTest::newRow("PNG: eXIf and iCCP") << "sideways.png" << 1.0;
    QTest::newRow("TIFF: Orientation and its profile") << "sideways.tif" << 1.0;
    QTest::newRow("WebP: EXIF and ICCP chunks") << "sideways.webp" << 1.0;
    QTest::newRow("HEIC: its own turn, once") << "sideways.heic" << 1.0;
}

// A photo of each other format stored turned left with an Adobe RGB
// profile: written upright (turned once, however the format says it) and
// in sRGB, as a JPEG would be.
void TestColourOutput::otherFormatsUprightInSrgb()
{
    QFETCH(QString, name);
    QFETCH(double, within);

    const QByteArray adobe = adobeRgbProfile();
    const QImage upright = colourfulPattern();
    // Stored turned a quarter to the left; orientation 6 turns it back.
    PictureRecipe recipe{upright.transformed(QTransform().rotate(-90)), 6, adobe, 100};
    // The name's extension picks the encoder. The first three get the turned pixels with
    // orientation 6, while the HEIC file is made from the upright picture with orientation 1.
    QByteArray file;
    if (name.endsWith(".png"))
        file = makePng(recipe);
    else if (name.endsWith(".tif"))
        file = makeTiff(recipe);
    else if (name.endsWith(".webp"))
        file = makeWebp(recipe);
    else
        file = makeHeif({upright, 1, adobe, 95}, false, true);
    QVERIFY(!file.isEmpty());
    const QString photo = writeFile(m_dir.path(), name, file);

    const convert::PreparedPhoto prepared =
        convert::PreparePhoto(photo, convert::SizeRule{convert::SizeMode::Percent, 100, 100}, 95);
    QVERIFY(prepared.result.ok());
    // The upright picture is 96x64. A turn left out or applied twice would give 64x96 and fail
    // here, before any colours are compared.
    QCOMPARE(prepared.result.newSize, upright.size());
    const QImage written = decodeWithLibjpeg(prepared.jpeg);
    QCOMPARE(written.size(), upright.size());
    // Made from the original pattern, not from the decoded file, so the loss of the format's own
    // coding counts towards `within`.
    const QImage expected = referenceConversion(upright, adobe);
    const double converted = meanDeltaE2000(written, expected);
    QVERIFY2(converted <= within, qPrintable(QString::number(converted)));
    // Taken as sRGB, the same numbers are far off.
    QVERIFY2(meanDeltaE2000(upright, expected) > within + 1,
             qPrintable(QString::number(meanDeltaE2000(upright, expected))));
}

QTEST_GUILESS_MAIN(TestColourOutput)
#include "test_colour_output.moc"
