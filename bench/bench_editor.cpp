// SPDX-License-Identifier: GPL-3.0-or-later
// Times the photo editor in the real windows: from a navigation click to the
// new photo drawn, against one full decode of the same photo, for a neighbour
// that was read ahead and for a photo that was not ("cold": first drawn,
// which for a progressive file is its soft first look; "sharp": drawn from
// the full reduced decode); a repaint and an
// orientation change with the photo shown; the longest time the UI thread is
// held during ten quick navigation clicks; and the memory while stepping
// through 25 photos.
//
// Without arguments it writes a 24-megapixel baseline photo, a 24-megapixel
// progressive one and a 15-megapixel one with an EXIF thumbnail (noisy
// gradients that code like real photos); otherwise it times the JPEG files
// given. Run it on a screen of a real size, for example:
//
//   cmake --build build --target bench_editor
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_editor

#include "app/app_windows.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "bench_timing.h"
#include "editor/editor_window.h"
#include "editor/photo_view.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "scripted_dialogs.h"
#include "widget_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace app;

namespace {

using benchkit::median;
using benchkit::millisecondsOf;

// Resident and peak resident memory of this process, in MB.
std::pair<double, double> memoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return {rss, peak};
}

void spin(int milliseconds)
{
    QEventLoop pause;
    QTimer::singleShot(milliseconds, &pause, &QEventLoop::quit);
    pause.exec();
}

class Bench {
public:
    Bench()
    {
        m_dialogs.leaveDialogsOpen = true; // the editor stays up, not modal
        m_form = m_windows.Form1;
        m_form->show();
        m_list = m_form->ListView1;
        m_editor = m_windows.showjpgDlg;
    }

    void list(const QStringList &paths)
    {
        for (const QString &path : paths)
            m_form->AddFileToList(path);
    }

    void open(int row)
    {
        if (m_editor->isVisible())
            m_editor->close();
        m_list->selectRow(row);
        m_form->Image2Click();
        settle();
    }

    void settle()
    {
        while (m_editor->isLoadingPhoto() || m_editor->isReadingAhead())
            spin(2);
        QCoreApplication::processEvents();
    }

    // Clicks `button` and returns the times until the new photo is first
    // drawn (a progressive file's first look) and until it is drawn sharp.
    std::pair<double, double> clickToDrawn(const char *button)
    {
        auto *target = m_editor->findChild<QToolButton *>(QLatin1StringView(button));
        const QString before = m_editor->windowTitle();
        QElapsedTimer timer;
        timer.start();
        emit target->clicked();
        double first = -1;
        // Waiting in the event loop, which sleeps between events, so that the
        // UI thread takes no processor from the work it waits for.
        const auto firstDrawn = [&] {
            if (first < 0 && m_editor->windowTitle() != before) {
                m_editor->photoView->repaint();
                first = timer.nsecsElapsed() / 1e6;
            }
        };
        firstDrawn();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            firstDrawn();
            if (!m_editor->isLoadingPhoto())
                loop.quit();
        });
        const auto titled = QObject::connect(m_editor, &QWidget::windowTitleChanged, firstDrawn);
        if (m_editor->isLoadingPhoto()) {
            poll.start(1);
            loop.exec();
        }
        QObject::disconnect(titled);
        QCoreApplication::processEvents();
        m_editor->photoView->repaint();
        const double sharp = timer.nsecsElapsed() / 1e6;
        return {first < 0 ? sharp : first, sharp};
    }

    void timePhoto(const QString &path, const QString &small)
    {
        const imaging::Image probe = imaging::Image::load(path);
        if (probe.isNull()) {
            std::printf("%s: not a decodable image\n", qPrintable(path));
            return;
        }
        std::vector<double> full;
        for (int run = 0; run < 3; ++run)
            full.push_back(
                millisecondsOf([&] { (void)imaging::Image::load(path).pixels().isNull(); }));

        // Read ahead: the photo is the next row of the one shown.
        // Not read ahead: a jump to the last row, two rows away.
        std::vector<double> ahead, cold, sharp, repaint, turn;
        for (int run = 0; run < 5; ++run) {
            m_list->listModel()->clear();
            list({small, path});
            open(0);
            ahead.push_back(clickToDrawn("SpeedButton7").second);
            settle();

            m_list->listModel()->clear();
            list({small, small, path});
            open(0);
            const auto [first, drawnSharp] = clickToDrawn("SpeedButton8");
            cold.push_back(first);
            sharp.push_back(drawnSharp);
            settle();

            repaint.push_back(millisecondsOf([&] { m_editor->photoView->repaint(); }));
            auto *orientation = testkit::control<QComboBox>(m_editor, "ComboBox1");
            for (int index : {1, 2, 3, 0}) {
                turn.push_back(millisecondsOf([&] {
                    orientation->setCurrentIndex(index);
                    emit orientation->activated(index);
                    m_editor->photoView->repaint();
                }));
                settle();
            }
            m_editor->close();
        }
        const double decode = median(full);
        std::printf("%-30s %5dx%-5d %8.1f %7.1f %6.3f %7.1f %6.3f %7.1f %6.3f %7.2f %5.2f/%5.2f\n",
                    qPrintable(QFileInfo(path).fileName().left(30)), probe.width(), probe.height(),
                    decode, median(ahead), median(ahead) / decode, median(cold),
                    median(cold) / decode, median(sharp), median(sharp) / decode, median(repaint),
                    median(turn), *std::max_element(turn.begin(), turn.end()));
    }

    // Ten navigation clicks 40 ms apart through photos not read ahead, with a
    // 1 ms ticker measuring the longest gap the UI thread leaves.
    void timeQuickClicks(const QStringList &paths)
    {
        m_list->listModel()->clear();
        list(paths);
        open(0);
        benchkit::UiHoldMeter hold;
        hold.start();
        auto *next = testkit::control<QToolButton>(m_editor, "SpeedButton7");
        std::vector<double> inClick;
        for (int click = 0; click < 10; ++click) {
            spin(40);
            inClick.push_back(millisecondsOf([&] { emit next->clicked(); }));
        }
        while (m_editor->isLoadingPhoto())
            spin(1);
        spin(50);
        hold.stop();
        std::printf("ten clicks on \"next\" 40 ms apart: UI thread held at most %.1f ms (the "
                    "click itself at most %.1f ms); last photo shown: %s\n",
                    hold.longestMs(), *std::max_element(inClick.begin(), inClick.end()),
                    m_editor->windowTitle() == paths[10] ? "yes" : "NO");
        settle();
        m_editor->close();
    }

    void timeMemory(const QStringList &paths)
    {
        m_list->listModel()->clear();
        list(paths);
        open(0);
        std::printf("stepping through %lld photos: resident MB after photo",
                    qlonglong(paths.size()));
        for (int step = 1; step < paths.size(); ++step) {
            emit testkit::control<QToolButton>(m_editor, "SpeedButton7")->clicked();
            while (m_editor->isLoadingPhoto())
                spin(1);
            settle();
            if (step % 4 == 0 || step == paths.size() - 1)
                std::printf(" %d: %.0f", step + 1, memoryMb().first);
        }
        std::printf("; peak %.0f MB\n", memoryMb().second);
        m_editor->close();
    }

private:
    testkit::ScriptedDialogs m_dialogs;
    AppWindows m_windows;
    TForm1 *m_form;
    FileListView *m_list;
    editor::TshowjpgDlg *m_editor;
};

QString writePhoto(const QString &dir, const QString &name, QSize size, bool progressive,
                   bool thumbnail)
{
    const QImage pixels = testkit::noisyPhoto(size.width(), size.height());
    testkit::JpegRecipe fixture;
    fixture.pixels = pixels;
    fixture.quality = 90;
    fixture.progressive = progressive;
    fixture.ifd0 = {testkit::asciiItem(272, "Bench camera")};
    if (thumbnail) {
        testkit::JpegRecipe thumb;
        thumb.pixels = pixels.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        thumb.quality = 80;
        fixture.exifThumbnail = testkit::makeJpeg(thumb);
    }
    return testkit::writeJpeg(dir, name, fixture);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList paths = app.arguments().mid(1);
    QTemporaryDir dir;
    if (paths.isEmpty()) {
        std::printf("writing test photos...\n");
        paths << writePhoto(dir.path(), "6000x4000-baseline.jpg", {6000, 4000}, false, false)
              << writePhoto(dir.path(), "6000x4000-progressive.jpg", {6000, 4000}, true, false)
              << writePhoto(dir.path(), "4500x3375-exif-thumb.jpg", {4500, 3375}, false, true);
    }
    const QString small = testkit::writeJpeg(dir.path(), "small.jpg", testkit::JpegRecipe());

    Bench bench;
    const QSize screen = QApplication::primaryScreen()->geometry().size();
    std::printf("screen %dx%d; times in ms, medians of 5 (full decode: of 3)\n", screen.width(),
                screen.height());
    std::printf("%-30s %-11s %8s %7s %6s %7s %6s %7s %6s %7s %7s\n", "photo", "size", "full dec",
                "ahead", "ratio", "cold", "ratio", "sharp", "ratio", "repaint", "turn med/max");
    for (const QString &path : paths)
        bench.timePhoto(path, small);

    // Copies under other names, so that nothing is in the editor's memory.
    QStringList many;
    for (int i = 0; i < 25; ++i) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.jpg").arg(i));
        QFile::copy(paths[i % paths.size()], copy);
        many << copy;
    }
    bench.timeQuickClicks(many.mid(0, 11));
    bench.timeMemory(many);
    return 0;
}
