// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the batch conversion engine (the code the job calls for each entry)
// over every JPEG of a folder and prints what it cost.
//
//   convert_bench [--size N] [--quality Q] [--floor] [--per-photo] [--workers N]
//                 INPUT_DIR OUTPUT_DIR
//
// --per-photo also prints each photo's CPU milliseconds.
//
// The photos are converted one after another on a worker thread, as the
// conversion job does with one worker. --workers N runs the conversion job
// itself with N workers (0: one per core), its host a plain list of the
// photos with no window; outputs are named by the job ("0_name.jpg").
//
// --floor measures the least any resizer built on libjpeg-turbo must spend:
// the largest DCT-reduced decode that keeps at least twice the target, to
// Y, Cb and Cr planes (cheaper than to RGB: no colour conversion, no chroma
// upsampling), plus encoding an image of the target size from parts of those
// planes as 4:2:0; no resampling, no colour conversion at all. Photos the
// planes do not serve (CMYK, rare sampling, damage) are decoded to RGB.
// The same reading of the file and the same writing of the result.
#include "convert/conversion_job.h"
#include "convert/convert_one_file.h"
#include "convert/jpeg_saving.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <time.h>

namespace {

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size() && file.commit();
}

// The planes' top-left corner of the output's size, encoded as 4:2:0 (the
// job's layout below quality 90; the floor keeps it at every quality).
QByteArray encodeCorner(const imaging::JpegPlanes &planes, QSize size, int quality)
{
    const QSize chroma((size.width() + 1) / 2, (size.height() + 1) / 2);
    std::unique_ptr<uchar[]> grey;
    const uchar *bits[3];
    int strides[3];
    for (int i = 0; i < 3; ++i) {
        if (i < int(planes.planes.size())) {
            const imaging::SamplePlane &plane = planes.planes[size_t(i)];
            const QSize needed =
                i == 0 ? QSize((size.width() + 1) & ~1, (size.height() + 1) & ~1) : chroma;
            if (plane.stride < needed.width() || plane.rows < needed.height())
                return {};
            bits[i] = plane.samples.get();
            strides[i] = plane.stride;
        } else {
            if (!grey) {
                grey.reset(new uchar[size_t(chroma.width()) * size_t(chroma.height())]);
                std::memset(grey.get(), 128, size_t(chroma.width()) * size_t(chroma.height()));
            }
            bits[i] = grey.get();
            strides[i] = chroma.width();
        }
    }
    return imaging::encodeJpegPlanes(bits, strides, size, true, quality);
}

bool floorOne(const QString &source, const QString &output, const convert::SizeRule &rule,
              int quality)
{
    const imaging::Image photo = imaging::Image::load(source);
    const auto newSize = convert::ComputeNewSize(rule, photo.width(), photo.height());
    if (photo.isNull() || !newSize || newSize->size.isEmpty())
        return false;
    const QSize *size = &newSize->size;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    int denominator = 1;
    for (const int candidate : {8, 4, 2}) {
        const QSize reduced = imaging::scaledDecodeSize(photo.size(), candidate);
        if (reduced.width() >= 2 * size->width() && reduced.height() >= 2 * size->height()) {
            denominator = candidate;
            break;
        }
    }
    if (const auto planes = imaging::decodeJpegPlanes(data, denominator))
        return writeFile(output, encodeCorner(*planes, *size, quality));
    const QImage reduced = imaging::decodeJpeg(data, denominator);
    if (reduced.isNull())
        return false;
    return writeFile(output, imaging::encodeJpeg(reduced.copy(QRect(QPoint(), *size)), quality));
}

// The conversion job's host without a window: the photos of a list, the
// default naming scheme, nothing shown.
class ListHost : public convert::ConversionHost {
public:
    ListHost(QStringList photos, convert::ConversionSettings settings)
        : m_photos(std::move(photos)), m_settings(std::move(settings))
    {}
    void beginRun() override {}
    convert::ConversionSettings readSettings() override { return m_settings; }
    int entryCount() override { return int(m_photos.size()); }
    QStringList entryPaths() override { return m_photos; }
    void stepProgress() override {}
    QString entryPath(int n) override { return m_photos.value(n); }
    QStringList entryPaths(int first, int count) override { return m_photos.mid(first, count); }
    void restoreIdle() override {}
    void showReport(const QString &, const QString &) override {}

private:
    QStringList m_photos;
    convert::ConversionSettings m_settings;
};

// Runs the job over the photos; the number written.
int runJob(const QStringList &photos, const QString &output, const convert::SizeRule &rule,
           int quality, int workers)
{
    convert::ConversionSettings settings;
    settings.naming.OutputFolder = output;
    settings.rule = rule;
    settings.quality = quality;
    ListHost host(photos, settings);
    convert::ConversionJob job(host);
    job.setWorkerCount(workers);
    int written = 0;
    QEventLoop loop;
    QObject::connect(&job, &convert::ConversionJob::finished, &loop,
                     [&](const convert::ConversionReport &report) {
                         written = report.written;
                         loop.quit();
                     });
    job.start();
    loop.exec();
    return written;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int size = 800, quality = 75;
    bool floor = false;
    bool perPhoto = false;
    int workers = -1; // the engine alone
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--floor"))
            floor = true;
        else if (option == QLatin1String("--per-photo"))
            perPhoto = true;
        else if (option == QLatin1String("--size") && !args.isEmpty())
            size = args.takeFirst().toInt();
        else if (option == QLatin1String("--quality") && !args.isEmpty())
            quality = args.takeFirst().toInt();
        else if (option == QLatin1String("--workers") && !args.isEmpty())
            workers = std::max(0, args.takeFirst().toInt());
    }
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: convert_bench [--size N] [--quality Q] [--floor] [--per-photo] "
                     "[--workers N] INPUT_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QDir input(args[0]);
    QDir().mkpath(args[1]);
    const QDir output(args[1]);
    const QStringList names = input.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")},
                                              QDir::Files, QDir::Name);
    const convert::SizeRule rule{convert::SizeMode::LongerSide, size, size};

    double megapixels = 0;
    for (const QString &name : names) {
        const imaging::Image header = imaging::Image::load(input.filePath(name));
        megapixels += double(header.width()) * header.height() / 1e6;
    }
    int written = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    if (workers >= 0) {
        QStringList photos;
        for (const QString &name : names)
            photos += input.filePath(name);
        written = runJob(photos, output.path(), rule, quality, workers);
    } else {
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (const QString &name : names) {
                const QString source = input.filePath(name);
                const QString target =
                    output.filePath(QFileInfo(name).completeBaseName() + ".jpg");
                const double start = threadCpuSeconds();
                const bool ok =
                    floor ? floorOne(source, target, rule, quality)
                          : convert::ConvertOneFile(source, target, rule, quality, {}).ok();
                written += ok ? 1 : 0;
                if (perPhoto)
                    std::printf("%-44s %8.2f ms\n", qPrintable(name),
                                (threadCpuSeconds() - start) * 1000);
            }
        }));
        worker->start();
        worker->wait();
    }
    const double cpu = cpuSeconds() - cpuStart;
    std::printf("photos %lld written %d megapixels %.1f wall %.3f s cpu %.3f s "
                "MP/cpu-s %.1f peak %.1f MB\n",
                static_cast<long long>(names.size()), written, megapixels, wall.elapsed() / 1000.0,
                cpu, megapixels / cpu, peakKilobytes() / 1024.0);
    return written == names.size() ? 0 : 1;
}
