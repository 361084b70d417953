// SPDX-License-Identifier: GPL-3.0-or-later
// What each hostile file costs the batch job now: ConvertOneFile under the
// default memory budget, each file in a child process of its own, with the
// memory the child added at its peak (resident, above what it shared with
// the parent when forked) and its wall time. Then the process's one decode
// budget: the command line with --jobs 8 on eight large progressive photos,
// its peak resident memory against the budget (default, and set smaller
// with JPEGBATCH_DECODE_BUDGET_MB). Linux only.
//   cmake --build build --target hostile_bench jpegbatch && build/bench/hostile_bench [MP]
// MP: megapixels of the eight photos, 71 by default.
#include "convert/convert_one_file.h"
#include "fixture_jpeg.h"
#include "imaging/decode_budget.h"
#include "imaging/heap_reuse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(JPEGBATCH_HOSTILE_FIXTURES "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program as a child and gives its peak resident memory in MB and
// its wall time in seconds; the exit status in `status`.
std::pair<double, double> runProgram(const char *const argv[], int &status)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], const_cast<char *const *>(argv));
        _exit(127);
    }
    int raw = 0;
    rusage usage{};
    wait4(child, &raw, 0, &usage);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {double(usage.ru_maxrss) / 1024.0, double(timer.nsecsElapsed()) / 1e9};
}

void budgetAcrossWorkers(const QString &folder, double megapixels)
{
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 3 / 2)));
    const int height = width * 2 / 3;
    std::printf("\nEight progressive photos of %dx%d (%.0f MP), --jobs 8:\n", width, height,
                megapixels);
    std::fflush(stdout);
    {
        JpegRecipe recipe;
        recipe.pixels = noisyPhoto(width, height);
        recipe.progressive = true;
        const QByteArray photo = makeJpeg(recipe);
        QDir(folder).mkpath(QStringLiteral("in"));
        for (int i = 0; i < 8; ++i)
            writeFile(folder + QStringLiteral("/in"), QStringLiteral("%1.jpg").arg(i), photo);
    }
    std::printf("%-34s %12s %12s %8s %s\n", "budget", "budget MB", "peak RSS MB", "s", "status");
    const QByteArray in = (folder + QStringLiteral("/in")).toLocal8Bit();
    const QByteArray out = (folder + QStringLiteral("/out")).toLocal8Bit();
    for (const int megabytes : {0, 512, 256}) {
        if (megabytes > 0)
            qputenv("JPEGBATCH_DECODE_BUDGET_MB", QByteArray::number(megabytes));
        else
            qunsetenv("JPEGBATCH_DECODE_BUDGET_MB");
        const double budget = megabytes > 0 ? megabytes
                                            : double(imaging::decodeMemoryBudget()) / (1 << 20);
        const char *const argv[] = {JPEGBATCH_PROGRAM, "--convert", "--jobs",   "8",
                                    "--longest",       "1600",      "-o",       out.constData(),
                                    in.constData(),    nullptr};
        int status = 0;
        const auto [peak, seconds] = runProgram(argv, status);
        std::printf("%-34s %12.0f %12.0f %8.1f %d\n",
                    megabytes > 0 ? "JPEGBATCH_DECODE_BUDGET_MB" : "default (cgroup or RAM)",
                    budget, peak, seconds, status);
        std::fflush(stdout);
    }
    qunsetenv("JPEGBATCH_DECODE_BUDGET_MB");
}

} // namespace

int main(int argc, char *argv[])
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
        {"progressive grey 4096x4096, 100 scans, 38 KB",
         fixture("progressive_4096x4096_100_scans.jpg")},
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
            const convert::ConvertResult result = convert::ConvertOneFile(
                source, output, {convert::SizeMode::LongerSide, 800, 0}, 75, {});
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
    budgetAcrossWorkers(dir.path(), argc > 1 ? std::atof(argv[1]) : 71.0);
    return 0;
}
