// SPDX-License-Identifier: GPL-3.0-or-later
// Times the main window's file list at a size users reach with folder
// searches: filling it (appended and sorted), sorting it at once, stepping
// with the wheel, and a real folder search over small JPEG files. Build and
// run (entries and files are optional):
//   cmake --build build --target bench_file_list
//   QT_QPA_PLATFORM=offscreen build/bench/bench_file_list 20000 2000
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "imaging/encoders.h"
#include "imaging/image.h"
#include "ui/user_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdio>

using namespace app;

namespace {

// The generator has a fixed seed, so each run with the same n gets the same paths and timings can
// be compared. Folders run from 0 to 199 and the file number is padded to seven digits: 42 becomes
// IMG_0000042.JPG. Nothing here removes duplicates.
QStringList randomPaths(int n)
{
    QRandomGenerator random(1);
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths << QStringLiteral("/photos/%1/旅行/IMG_%2.JPG")
                     .arg(random.bounded(200))
                     .arg(random.bounded(1000000), 7, 10, QChar(u'0'));
    return paths;
}

// Answers the folder dialog with one folder.
class FolderAnswer : public ui::UserDialogs {
public:
    // Installs itself as the program-wide dialog handler, and the destructor resets that to null
    // instead of restoring an earlier handler. Two of these must therefore not overlap, and one
    // must be alive whenever a folder is asked for.
    explicit FolderAnswer(QString folder) : m_folder(std::move(folder))
    {
        ui::setUserDialogs(this);
    }
    ~FolderAnswer() override { ui::setUserDialogs(nullptr); }
    QString existingFolder(QWidget *, const QString &, const QString &) override
    {
        return m_folder;
    }

private:
    QString m_folder;
};

// Returns the milliseconds taken to add the paths to a fresh window. The box is set before the
// clock starts, so with `sorted` the cost of keeping order during insertion is measured, not one
// sort at the end.
double fill(bool sorted, const QStringList &paths, int *comparisons = nullptr)
{
    TForm1 form;
    form.show();
    form.CheckBox2->setChecked(sorted);
    QElapsedTimer timer;
    timer.start();
    for (const QString &p : paths)
        form.AddFileToList(p, PhotoHeader{QSize(4000, 3000)});
    // Run inside the timed span so that events queued by the additions count towards the result.
    QCoreApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (comparisons)
        *comparisons = int(form.ListView1->listModel()->order().comparisons());
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Text that is not a number gives 0 here, which means an empty list, not the default.
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int files = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;
    const QStringList paths = randomPaths(n);

    std::printf("entries: %d\n", n);
    std::printf("fill, appended:             %8.1f ms\n", fill(false, paths));
    int comparisons = 0;
    const double sortedMs = fill(true, paths, &comparisons);
    std::printf("fill, sorted (box ticked):  %8.1f ms, %d comparisons\n", sortedMs, comparisons);

    {
        // The list is filled with the box unticked and outside the timing, so only the single sort
        // of a full list is measured.
        TForm1 form;
        form.show();
        for (const QString &p : paths)
            form.AddFileToList(p, PhotoHeader{QSize(4000, 3000)});
        QElapsedTimer timer;
        timer.start();
        form.CheckBox2->setChecked(true);
        QCoreApplication::processEvents();
        std::printf("tick box (sort at once):    %8.1f ms\n", double(timer.nsecsElapsed()) / 1e6);

        // Starting halfway leaves 10000 rows below with the default count, room for 1000 steps of
        // one row each. A delta of -120 is one notch down.
        form.ListView1->selectRow(n / 2);
        timer.restart();
        for (int i = 0; i < 1000; ++i) {
            QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(form.ListView1->viewport(), &wheel);
        }
        std::printf("wheel step:                 %8.3f ms each\n",
                    double(timer.nsecsElapsed()) / 1e6 / 1000);
    }

    // A real search: small JPEG files in 20 folders, headers read on the worker.
    QTemporaryDir dir;
    QImage pixels(64, 48, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    const QByteArray jpeg = imaging::encodeJpeg(imaging::Image::fromQImage(pixels), 75);
    for (int i = 0; i < files; ++i) {
        // Files are dealt out in turn: number 41 goes to folder 1. A file that cannot be opened is
        // skipped, yet still counts in the total printed below.
        const QString folder = dir.filePath(QStringLiteral("目录%1").arg(i % 20));
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/照片%1.jpg").arg(i));
        if (f.open(QIODevice::WriteOnly))
            f.write(jpeg);
    }
    for (bool sorted : {false, true}) {
        TForm1 form;
        form.show();
        form.CheckBox2->setChecked(sorted);
        FolderAnswer answer(dir.path());
        QElapsedTimer timer;
        timer.start();
        form.SpeedButton2Click();
        // A real event loop: it wakes for every hand-over at once.
        QEventLoop loop;
        // Polling every 5 ms can add about that much to the measured time. A search that has
        // already ended is still noticed, at the first timeout.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!form.IsSearching())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        std::printf("search of %d files%s: %8.1f ms (%d listed)\n", files,
                    sorted ? ", box ticked" : "             ", double(timer.nsecsElapsed()) / 1e6,
                    form.ListView1->count());
    }
    return 0;
}
