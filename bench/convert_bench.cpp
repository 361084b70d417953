// Runs the batch conversion engine (the code the job calls for each entry)
// over every JPEG of a folder and prints what it cost.
//
//   convert_bench [--size N] [--quality Q] [--floor] INPUT_DIR OUTPUT_DIR
//
// --floor measures the least any resizer built on libjpeg-turbo must spend:
// the largest DCT-reduced decode that keeps at least twice the target, plus
// encoding an image of the target size; no resampling.
#include "convert/convert_one_file.h"
#include "convert/jpeg_saving.h"
#include "imaging/image.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool floorOne(const QString &source, const QString &output, const convert::SizeRule &rule,
              int quality)
{
    const imaging::Image photo = imaging::Image::load(source);
    const auto size = convert::ComputeNewSize(rule, photo.width(), photo.height());
    if (photo.isNull() || !size || size->isEmpty())
        return false;
    const QImage reduced = photo.pixelsAtLeast(*size * 2);
    if (reduced.isNull())
        return false;
    const imaging::Image target = imaging::Image::fromQImage(reduced.copy(QRect(QPoint(), *size)));
    return convert::SaveJpegWithQuality(target, output, quality).ok();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int size = 800, quality = 75;
    bool floor = false;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--floor"))
            floor = true;
        else if (option == QLatin1String("--size") && !args.isEmpty())
            size = args.takeFirst().toInt();
        else if (option == QLatin1String("--quality") && !args.isEmpty())
            quality = args.takeFirst().toInt();
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: convert_bench [--size N] [--quality Q] [--floor] INPUT_DIR "
                             "OUTPUT_DIR\n");
        return 2;
    }
    const QDir input(args[0]);
    QDir().mkpath(args[1]);
    const QDir output(args[1]);
    const QStringList names =
        input.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}, QDir::Files, QDir::Name);
    const convert::SizeRule rule{1, size, size};

    double megapixels = 0;
    int written = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    for (const QString &name : names) {
        const QString source = input.filePath(name);
        const QString target = output.filePath(QFileInfo(name).completeBaseName() + ".jpg");
        const imaging::Image header = imaging::Image::load(source);
        megapixels += double(header.width()) * header.height() / 1e6;
        const bool ok = floor ? floorOne(source, target, rule, quality)
                              : convert::ConvertOneFile(source, target, rule, quality, {}).ok();
        written += ok ? 1 : 0;
    }
    const double cpu = cpuSeconds() - cpuStart;
    std::printf("photos %lld written %d megapixels %.1f wall %.3f s cpu %.3f s "
                "MP/cpu-s %.1f peak %.1f MB\n",
                static_cast<long long>(names.size()), written, megapixels, wall.elapsed() / 1000.0,
                cpu, megapixels / cpu, peakKilobytes() / 1024.0);
    return written == names.size() ? 0 : 1;
}
