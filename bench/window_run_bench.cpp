// SPDX-License-Identifier: GPL-3.0-or-later
// Times a whole conversion run the way a user starts it: the real main
// window, the photos of a folder in its list, the default settings (longest
// side 800, quality 75) unless told otherwise, "执行转换" pressed, until the
// completion message. Prints each entry's time (from one step of the progress
// bar to the next), the mean per photo, and the longest pause of the UI
// thread during the run (a 5 ms timer's largest gap), which shows how
// responsive the window stayed, and the CPU time the UI thread spent.
// --workers N sets the job's number of workers (default: one per core).
// --no-probe leaves out the timer, whose wake-ups cost the run a few per
// cent: for comparing the run's time with the engine's.
//
//   cmake --build build --target window_run_bench
//   QT_QPA_PLATFORM=offscreen build/bench/window_run_bench [--size N] [--quality Q]
//   [--workers N] [--no-probe] INPUT_DIR [OUTPUT_DIR]
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "imaging/image.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <time.h>
#include <vector>

using namespace app;

static double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int size = 800, quality = 75, workers = 0;
    bool probe = true;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--size") && !args.isEmpty())
            size = args.takeFirst().toInt();
        else if (option == QLatin1String("--quality") && !args.isEmpty())
            quality = args.takeFirst().toInt();
        else if (option == QLatin1String("--workers") && !args.isEmpty())
            workers = std::max(0, args.takeFirst().toInt());
        else if (option == QLatin1String("--no-probe"))
            probe = false;
    }
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: window_run_bench [--size N] [--quality Q] [--workers N] "
                             "[--no-probe] INPUT_DIR [OUTPUT_DIR]\n");
        return 2;
    }
    const QDir input(args[0]);
    QTemporaryDir scratch;
    const QString outputDir = args.size() == 2 ? args[1] : scratch.path();
    QDir().mkpath(outputDir);
    QStringList photos;
    for (const QString &name : input.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")},
                                               QDir::Files, QDir::Name))
        photos += input.filePath(name);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(args[0]));
        return 2;
    }

    testkit::ScriptedDialogs dialogs;
    TForm1 form;
    form.show();
    dialogs.openAnswers.enqueue(photos);
    form.SpeedButton1Click();
    dialogs.folderAnswers.enqueue(outputDir);
    form.SpeedButton6Click();
    form.SpinEdit1->setValue(size);
    form.TrackBar1->setValue(quality);
    form.conversionJob().setWorkerCount(workers);
    dialogs.messages.clear();

    QElapsedTimer clock;
    std::vector<qint64> steps; // ns since the start, when entry n began
    qint64 reportAt = 0;
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [&](int value) {
        if (value > 0)
            steps.push_back(clock.nsecsElapsed());
    });
    dialogs.onMessage = [&](const testkit::ScriptedDialogs::Message &) {
        reportAt = clock.nsecsElapsed();
    };
    qint64 lastTick = 0, longestGap = 0;
    size_t longestGapEntry = 0; // the steps seen when it ended
    qint64 longestLaterGap = 0; // once the first entry has begun (the start
                                // repaints the whole window)
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (!steps.empty() && steps.front() < lastTick)
            longestLaterGap = std::max(longestLaterGap, now - lastTick);
        if (now - lastTick > longestGap) {
            longestGap = now - lastTick;
            longestGapEntry = steps.size();
        }
        lastTick = now;
    });

    const double uiCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double cpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    clock.start();
    if (probe)
        ticker.start();
    form.SpeedButton7Click();
    // Blocks between events, as the program's own loop does (the overload
    // with a time limit drops WaitForMoreEvents and would spin a core).
    while (form.IsConverting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 total = clock.nsecsElapsed();
    const double uiCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiCpuStart;
    const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    ticker.stop();

    if (steps.size() != size_t(photos.size()) || dialogs.messages.size() != 1) {
        std::fprintf(stderr, "the run did not reach every photo\n");
        return 1;
    }
    double megapixels = 0;
    std::printf("%-40s %11s %9s\n", "photo", "pixels", "ms");
    for (size_t n = 0; n < steps.size(); ++n) {
        const qint64 end = n + 1 < steps.size() ? steps[n + 1] : reportAt;
        const QSize pixels = imaging::Image::load(photos[int(n)]).size();
        megapixels += double(pixels.width()) * pixels.height() / 1e6;
        std::printf("%-40s %5dx%-5d %9.1f\n", qPrintable(QFileInfo(photos[int(n)]).fileName()),
                    pixels.width(), pixels.height(), (end - steps[n]) / 1e6);
    }
    const double seconds = total / 1e9;
    std::printf("\n%lld photos, %.1f megapixels, longest side %d, quality %d\n",
                static_cast<long long>(photos.size()), megapixels, size, quality);
    std::printf("whole run %.2f s: %.1f ms per photo, %.1f megapixels/s\n", seconds,
                seconds * 1000 / photos.size(), megapixels / seconds);
    std::printf("run wall %.3f s cpu %.3f s\n", seconds, cpu);
    if (probe) {
        std::printf("longest UI pause during the run: %.1f ms (with %zu entries begun)\n",
                    longestGap / 1e6, longestGapEntry);
        std::printf("longest UI pause once the first entry had begun: %.1f ms\n",
                    longestLaterGap / 1e6);
    }
    std::printf("UI thread CPU during the run: %.1f ms (%.2f ms per photo)\n", uiCpu * 1000,
                uiCpu * 1000 / photos.size());
    std::printf("report: %s\n", qPrintable(dialogs.messages.first().text));
    return 0;
}
