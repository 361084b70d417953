// What each hostile file costs the batch job now: ConvertOneFile under the
// default memory budget, each file in a child process of its own, with the
// memory the child added at its peak (resident, above what it shared with
// the parent when forked) and its wall time. Linux only.
//   cmake --build build --target hostile_bench && build/bench/hostile_bench
#include "convert/convert_one_file.h"
#include "fixture_jpeg.h"
#include "imaging/heap_reuse.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testkit;
using Colour = JpegRecipe::Colour;

namespace {

QByteArray claiming(Colour colour, bool progressive, int width, int height, int padding)
{
    JpegRecipe recipe;
    recipe.width = recipe.height = 16;
    recipe.colour = colour;
    recipe.progressive = progressive;
    return withFrameSize(makeJpeg(recipe), width, height) + QByteArray(padding, '\0');
}

// This process's resident memory now.
double residentMb()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QByteArray photo = [] {
        JpegRecipe recipe;
        recipe.pixels = noisyPhoto(6000, 4000);
        recipe.progressive = true;
        return makeJpeg(recipe);
    }();
    imaging::releaseFreedBlocks(); // the picture that made it is gone
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"progressive grey 20000x20000, 150 bytes", claiming(Colour::Gray, true, 20000, 20000, 0)},
        {"progressive colour 20000x20000, 150 bytes",
         claiming(Colour::Rgb420, true, 20000, 20000, 0)},
        {"progressive CMYK 20000x20000, 150 bytes", claiming(Colour::Cmyk, true, 20000, 20000, 0)},
        {"progressive grey 20000x20000, padded to 1 bit/block",
         claiming(Colour::Gray, true, 20000, 20000, 800 << 10)},
        {"progressive colour 20000x20000, padded",
         claiming(Colour::Rgb420, true, 20000, 20000, 2 << 20)},
        {"progressive CMYK 20000x20000, padded",
         claiming(Colour::Cmyk, true, 20000, 20000, 4 << 20)},
        {"baseline colour 20000x20000, padded",
         claiming(Colour::Rgb420, false, 20000, 20000, 2 << 20)},
        {"24 MP progressive photo, cut at half", photo.left(photo.size() / 2)},
        {"24 MP progressive photo, whole", photo},
    };
    std::printf("%-52s %10s %9s  %s\n", "file", "added MB", "ms", "result");
    for (const Case &c : cases) {
        const QString source = writeFile(dir.path(), QStringLiteral("hostile.jpg"), c.bytes);
        const QString output = dir.filePath(QStringLiteral("out.jpg"));
        std::fflush(stdout);
        const double shared = residentMb();
        QElapsedTimer timer;
        timer.start();
        const pid_t child = fork();
        if (child == 0) {
            const convert::ConvertResult result =
                convert::ConvertOneFile(source, output, {1, 800, 0}, 75, {});
            _exit(result.ok() ? (result.damagedSource ? 1 : 0) : 10 + int(result.failure));
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const char *result =
            code == 0                                                ? "written"
            : code == 1                                              ? "written, data damaged"
            : code == 10 + int(convert::ConvertFailure::TooLarge)    ? "refused: too large"
            : code == 10 + int(convert::ConvertFailure::Undecodable) ? "refused: undecodable"
                                                                     : "other";
        // Below what it shared: the child added nothing worth telling.
        const double added = std::max(0.0, double(usage.ru_maxrss) / 1024.0 - shared);
        std::printf("%-52s %10.1f %9.1f  %s\n", c.name, added, ms, result);
    }
    return 0;
}
