// SPDX-License-Identifier: GPL-3.0-or-later
// What the program holds at rest after browsing: the real main window,
// offscreen, lists 100 big photos (ten 24-megapixel test photos, baseline
// and progressive, without EXIF thumbnails, each listed ten times), the
// selection walks through all of them with the preview following, and the
// window then sits idle. Resident memory (MB) before, at the end of the walk,
// and after a few idle seconds, when the heap kept for reuse has been given
// back; the peak beside them. Linux only.
//   cmake --build build --target rest_memory_bench
//   QT_QPA_PLATFORM=offscreen build/bench/rest_memory_bench
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "fixture_jpeg.h"
#include "info/preview_panel.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace app;

namespace {

// A field of /proc/self/status in megabytes.
double statusMb(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList photos;
    for (int i = 0; i < 10; ++i) {
        testkit::JpegRecipe recipe;
        recipe.pixels = testkit::noisyPhoto(6000, 4000);
        recipe.progressive = i % 2 == 1;
        recipe.quality = 85;
        photos += testkit::writeJpeg(dir.path(), QStringLiteral("p%1.jpg").arg(i), recipe);
    }
    AppWindows windows;
    TForm1 *form = windows.Form1;
    form->show();
    for (int round = 0; round < 10; ++round)
        for (const QString &path : photos)
            form->AddFileToList(path);
    idle(3000);
    const double before = statusMb("VmRSS:");

    for (int row = 0; row < form->ListView1->count(); ++row) {
        QEventLoop loop;
        const auto shown = QObject::connect(form->GroupBox3, &info::PreviewGroup::previewShown,
                                            &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        form->ListView1->selectRow(row);
        loop.exec();
        QObject::disconnect(shown);
    }
    const double afterWalk = statusMb("VmRSS:");
    idle(3000);
    const double atRest = statusMb("VmRSS:");
    std::printf("resident MB: listed %.1f, end of walk %.1f, after 3 s idle %.1f; peak %.1f\n",
                before, afterWalk, atRest, statusMb("VmHWM:"));
    return 0;
}
