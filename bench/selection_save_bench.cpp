// SPDX-License-Identifier: GPL-3.0-or-later
// Times the crop overlay's save and wallpaper operations on a 24-megapixel
// photo (6000 x 4000, noisy gradients, so it codes like a real photo), as
// drawn 1200 x 800 in the editor: the whole photo and a quarter of it saved
// one to one, the quarter scaled to 1000 pixels wide, the wallpaper bitmap
// at photo resolution and at 1920 x 1080, and the "as shown" save of a
// 600 x 400 selection. Medians of five runs, wall and CPU time.
//
//   cmake --build build --target selection_save_bench
//   flock -x /tmp/jpegbatch-cpu.lock build/bench/selection_save_bench

#include "bench_timing.h"
#include "editor/selection_saving.h"
#include "editor/selection_wallpaper.h"
#include "fixture_jpeg.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace editor;

namespace {

void report(const char *what, const std::function<bool()> &work)
{
    bool ok = true;
    const benchkit::Timing timing = benchkit::timeIt(5, [&] { ok = work() && ok; });
    if (ok)
        std::printf("%-44s %8.1f ms wall %8.1f ms CPU\n", what, timing.wall, timing.cpu);
    else
        std::printf("%-44s failed\n", what);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    testkit::JpegRecipe fixture;
    fixture.width = 6000;
    fixture.height = 4000;
    fixture.pixels = testkit::noisyPhoto(6000, 4000);
    const QString photo = testkit::writeJpeg(dir.path(), QStringLiteral("photo.jpg"), fixture);
    const QString out = dir.filePath(QStringLiteral("out.JPG"));
    const QStringList listed{photo};

    // Drawn 1200 x 800 at 200, 0: s = 5.
    const ViewState view{200, 0, 1400, 800, 6000};
    const Selection whole{200, 0, 1400, 800};
    const Selection quarter{500, 200, 1100, 600}; // 3000 x 2000 photo pixels

    report("cut + save whole photo 1:1 (6000 x 4000)", [&] {
        return SaveCutAtPhotoScale(CutSelection(photo, imaging::RotateNoneFlipNone, view, whole),
                                   out, listed)
            .ok();
    });
    report("cut + save quarter 1:1 (3000 x 2000)", [&] {
        return SaveCutAtPhotoScale(CutSelection(photo, imaging::RotateNoneFlipNone, view, quarter),
                                   out, listed)
            .ok();
    });
    report("cut + save quarter turned 90 (2000 x 3000)", [&] {
        const ViewState turned{200, 0, 733, 800, 4000};
        return SaveCutAtPhotoScale(CutSelection(photo, imaging::Rotate90FlipNone, turned,
                                                Selection{300, 100, 633, 600}),
                                   out, listed)
            .ok();
    });
    report("cut + save quarter at 1000 x 667, q75", [&] {
        return SaveCutAtSize(CutSelection(photo, imaging::RotateNoneFlipNone, view, quarter),
                             QSize(1000, 667), 75, out, listed)
            .ok();
    });
    report("wallpaper bitmap, whole photo (6000 x 4000)", [&] {
        return WriteWallpaperBitmap(CutSelection(photo, imaging::RotateNoneFlipNone, view, whole),
                                    {}, dir.path())
            .ok();
    });
    report("wallpaper bitmap, quarter at 1920 x 1080", [&] {
        return WriteWallpaperBitmap(CutSelection(photo, imaging::RotateNoneFlipNone, view, quarter),
                                    QSize(1920, 1080), dir.path())
            .ok();
    });
    const QImage snapshot = testkit::noisyPhoto(1201, 801);
    report("as shown, 600 x 400 selection",
           [&] { return SaveSelectionAsShown(snapshot, view, quarter, out, listed).ok(); });
    return 0;
}
