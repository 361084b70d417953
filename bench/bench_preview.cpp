// SPDX-License-Identifier: GPL-3.0-or-later
// Times the main window's preview: from selecting a list entry to the panel
// being shown with its thumbnail, how long the UI thread is held by the
// selection, and a full decode of the same photo beside it. Then a brisk
// mouse-wheel roll through a list of slow photos: the longest a single wheel
// step holds the UI thread and the time from the last step to the panel.
//
// Without arguments it writes 4500 x 3375 (15 megapixel) test photos, noisy
// gradients that code like real photos, baseline and progressive, with and
// without a 160 x 120 EXIF thumbnail; otherwise it times the JPEG files given.
// Files are read from the page cache (each is read once before timing).
//
//   cmake --build build --target bench_preview && build/bench/bench_preview [photo.jpg ...]

#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "bench_timing.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "info/preview_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace app;

namespace {

using benchkit::median;
using benchkit::millisecondsOf;

class Bench {
public:
    Bench()
    {
        m_form = m_windows.Form1;
        m_form->show();
        m_list = m_form->ListView1;
        m_preview = m_form->GroupBox3;
    }

    // Lists the files (as the add button does) and returns the first row.
    int list(const QStringList &paths)
    {
        const int first = m_list->count();
        for (const QString &path : paths)
            m_form->AddFileToList(path);
        return first;
    }

    // Selects `row`; the time until the panel shows (or the wait gives up)
    // and the time the selection call itself took.
    std::pair<double, double> select(int row)
    {
        QEventLoop loop;
        bool shown = false;
        const auto connection = QObject::connect(m_preview, &info::PreviewGroup::previewShown, [&] {
            shown = true;
            loop.quit();
        });
        QElapsedTimer timer;
        timer.start();
        m_list->selectRow(row);
        const double held = timer.nsecsElapsed() / 1e6;
        if (!shown) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QObject::disconnect(connection);
        return {shown ? timer.nsecsElapsed() / 1e6 : -1.0, held};
    }

    void timePhoto(const QString &path, int small)
    {
        const imaging::Image probe = imaging::Image::load(path);
        if (probe.isNull()) {
            std::printf("%s: not a decodable image\n", qPrintable(path));
            return;
        }
        const int row = list({path});
        std::vector<double> shown, held;
        for (int run = 0; run < 9; ++run) {
            select(small);
            const auto [toPanel, inCall] = select(row);
            shown.push_back(toPanel);
            held.push_back(inCall);
        }
        std::vector<double> full;
        for (int run = 0; run < 3; ++run)
            full.push_back(
                millisecondsOf([&] { (void)imaging::Image::load(path).pixels().isNull(); }));
        std::printf("%-44s %5dx%-5d %-4s %10.1f %10.1f %10.1f\n",
                    qPrintable(QFileInfo(path).fileName().left(44)), probe.width(), probe.height(),
                    probe.propertyItems().thumbnailJpeg().isEmpty() ? "no" : "yes", median(shown),
                    median(held), median(full));
    }

    // Selects the first of `paths`, then rolls the wheel down through all of
    // them, one step every `intervalMs`.
    void timeRoll(const QStringList &paths, int intervalMs)
    {
        const int first = list(paths);
        select(first);
        std::vector<double> steps;
        QWidget *viewport = m_list->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QEventLoop loop;
        bool shown = false;
        const auto connection = QObject::connect(m_preview, &info::PreviewGroup::previewShown, [&] {
            shown = true;
            loop.quit();
        });
        QElapsedTimer sinceLast;
        for (int step = 1; step < paths.size(); ++step) {
            QEventLoop pause; // the window keeps running between the steps
            QTimer::singleShot(intervalMs, &pause, &QEventLoop::quit);
            pause.exec();
            shown = false;
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            sinceLast.start();
            QCoreApplication::sendEvent(viewport, &wheel);
            steps.push_back(sinceLast.nsecsElapsed() / 1e6);
        }
        if (!shown) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QObject::disconnect(connection);
        std::printf("wheel roll through %lld photos, a step every %d ms: UI thread held per step "
                    "%.1f ms (median), %.1f ms (longest); last step to panel %.1f ms; on the "
                    "last row: %s\n",
                    qlonglong(paths.size()), intervalMs, median(steps),
                    *std::max_element(steps.begin(), steps.end()), sinceLast.nsecsElapsed() / 1e6,
                    m_list->selectedRow() == first + paths.size() - 1 ? "yes" : "NO");
    }

private:
    AppWindows m_windows;
    TForm1 *m_form;
    FileListView *m_list;
    info::PreviewGroup *m_preview;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList paths = app.arguments().mid(1);
    QTemporaryDir dir;
    QString slowest;
    if (paths.isEmpty()) {
        std::printf("writing test photos...\n");
        const QImage pixels = testkit::noisyPhoto(4500, 3375);
        testkit::JpegRecipe thumb;
        thumb.pixels = pixels.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        thumb.quality = 80;
        const QByteArray embedded = testkit::makeJpeg(thumb);
        for (const bool progressive : {false, true}) {
            for (const bool withThumbnail : {false, true}) {
                testkit::JpegRecipe fixture;
                fixture.pixels = pixels;
                fixture.quality = 90;
                fixture.progressive = progressive;
                fixture.ifd0 = {testkit::asciiItem(272, "Bench camera")};
                if (withThumbnail)
                    fixture.exifThumbnail = embedded;
                const QString name = QStringLiteral("4500x3375-%1%2.jpg")
                                         .arg(progressive ? "progressive" : "baseline",
                                              withThumbnail ? "-exif-thumb" : "");
                paths << testkit::writeJpeg(dir.path(), name, fixture);
            }
        }
        slowest = paths[2]; // progressive, no embedded thumbnail
    }

    Bench bench;
    testkit::JpegRecipe tiny;
    const int small = bench.list({testkit::writeJpeg(dir.path(), "tiny.jpg", tiny)});
    std::printf("%-44s %-11s %-4s %10s %10s %10s\n", "photo", "size", "EXIF", "to panel", "UI held",
                "full dec.");
    std::printf("%-44s %-11s %-4s %10s %10s %10s\n", "", "", "thmb", "ms", "ms", "ms");
    for (const QString &path : paths)
        bench.timePhoto(path, small);
    if (!slowest.isEmpty())
        bench.timeRoll(QStringList(8, slowest), 40);
    return 0;
}
