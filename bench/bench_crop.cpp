// SPDX-License-Identifier: GPL-3.0-or-later
// Times crop mode in the real editor on a large photo: entering it, one drag
// step (the band under the old outline repainted, the selection changed, the
// new outline drawn) for an edge drag of the whole photo's selection and for
// a move, one tick of the outline timer with the whole photo selected, and
// the longest time the UI thread is held while a selection is dragged
// across the photo for two seconds (pointer moves every 8 ms, the outline
// timer running, a 1 ms ticker measuring the gaps). The photo file is
// watched with inotify the whole time crop mode is on: nothing in crop mode
// may open it, let alone decode it.
//
// Without arguments it writes a 24-megapixel photo (noisy gradients that
// code like a real one); otherwise it times the JPEG file given. Run it on a
// screen of a real size, for example:
//
//   cmake --build build --target bench_crop
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_crop

#include "bench_timing.h"
#include "editor_session.h"
#include "fixture_jpeg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void spin(int milliseconds)
{
    QEventLoop pause;
    QTimer::singleShot(milliseconds, &pause, &QEventLoop::quit);
    pause.exec();
}

// Counts the times a file is opened or read, from the moment it is made.
class FileAccessWatch {
public:
    explicit FileAccessWatch(const QString &path) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileAccessWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // Events since the last call; -1 when the file cannot be watched.
    int take()
    {
        if (m_fd < 0)
            return -1;
        int events = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                ++events;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int m_fd;
};

struct Run {
    double enter = 0;
    double edgeStep = 0, edgeStepMax = 0;
    double moveStep = 0, moveStepMax = 0;
    double tick = 0, tickMax = 0;
    double hold = 0, dragMove95 = 0;
    int moves = 0, ticks = 0;
    int accessesToShow = 0;
    int fileAccesses = 0;
    bool loaderBusy = false;
};

Run runOnce(const QString &photo)
{
    Run run;
    testkit::EditorSession session;
    FileAccessWatch watch(photo);
    session.list({photo});
    if (!session.open()) {
        std::printf("the editor did not open\n");
        return run;
    }
    editor::TshowjpgDlg *editor = session.editor;
    const QRect drawn = session.drawnPlace();
    // The watch sees the reads that showing the photo took.
    run.accessesToShow = watch.take();

    run.enter = millisecondsOf([&] { session.toggleCropMode(); });
    QCoreApplication::processEvents();
    bool busy = false;
    const auto sampleLoader = [&] {
        busy = busy || editor->isLoadingPhoto() || editor->isReadingAhead();
    };

    // One drag step of the right edge of the whole photo's selection: the
    // longest outline there is.
    session.trigger("N4");
    session.tick();
    const QPoint right(drawn.right() + 1, drawn.center().y());
    session.hover(right);
    session.press(right);
    std::vector<double> steps;
    for (int i = 0; i < 300; ++i) {
        const QPoint to = right - QPoint(1 + i % 40, 0);
        steps.push_back(millisecondsOf([&] { session.drag(to); }));
    }
    session.release(right - QPoint(20, 0));
    run.edgeStep = percentile(steps, 0.5);
    run.edgeStepMax = *std::max_element(steps.begin(), steps.end());
    sampleLoader();

    // One step of a move of a selection half the photo's size.
    session.trigger("N4");
    const QPoint quarter(drawn.width() / 4, drawn.height() / 4);
    session.drawSelection(drawn.topLeft() + quarter, drawn.bottomRight() - quarter);
    const QPoint centre = drawn.center();
    session.hover(centre);
    session.press(centre);
    steps.clear();
    for (int i = 0; i < 300; ++i) {
        const QPoint to = centre + QPoint(i % 60 - 30, (i * 7) % 40 - 20);
        steps.push_back(millisecondsOf([&] { session.drag(to); }));
    }
    session.release(centre);
    run.moveStep = percentile(steps, 0.5);
    run.moveStepMax = *std::max_element(steps.begin(), steps.end());

    // One tick with the whole photo selected.
    session.trigger("N4");
    steps.clear();
    for (int i = 0; i < 200; ++i)
        steps.push_back(millisecondsOf([&] { session.tick(); }));
    run.tick = percentile(steps, 0.5);
    run.tickMax = *std::max_element(steps.begin(), steps.end());
    sampleLoader();

    // Two seconds of dragging a selection a third of the photo's size across
    // it and back, a pointer move every 8 ms, the outline timer running.
    const QPoint third(drawn.width() / 3, drawn.height() / 3);
    session.drawSelection(drawn.topLeft() + third, drawn.topLeft() + 2 * third);
    session.hover(drawn.center());
    session.press(drawn.center());
    testkit::control<QTimer>(editor, "Timer1")->start();
    int ticks = 0;
    QObject::connect(testkit::control<QTimer>(editor, "Timer1"), &QTimer::timeout,
                     [&] { ++ticks; });

    benchkit::UiHoldMeter hold;
    hold.onTick = sampleLoader;
    QElapsedTimer clock;
    clock.start();
    std::vector<double> moves;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    mover.setInterval(8);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        // Across the photo and back once a second, up and down twice.
        const double t = clock.nsecsElapsed() / 1e9;
        const QPoint to = drawn.center() + QPoint(int(drawn.width() / 2 * std::sin(t * 2 * M_PI)),
                                                  int(drawn.height() / 3 * std::sin(t * 4 * M_PI)));
        moves.push_back(millisecondsOf([&] { session.drag(to); }));
    });
    hold.start();
    mover.start();
    spin(2000);
    mover.stop();
    hold.stop();
    session.release(drawn.center());
    testkit::control<QTimer>(editor, "Timer1")->stop();
    run.hold = hold.longestMs();
    run.dragMove95 = percentile(moves, 0.95);
    run.moves = int(moves.size());
    run.ticks = ticks;

    run.fileAccesses = watch.take();
    run.loaderBusy = busy;
    session.toggleCropMode();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString photo = app.arguments().value(1);
    if (photo.isEmpty()) {
        std::printf("writing a 6000x4000 test photo...\n");
        testkit::JpegRecipe fixture;
        fixture.pixels = testkit::noisyPhoto(6000, 4000);
        fixture.quality = 90;
        photo = testkit::writeJpeg(dir.path(), QStringLiteral("6000x4000.jpg"), fixture);
    }
    const QSize screen = QApplication::primaryScreen()->geometry().size();
    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(runOnce(photo));

    testkit::EditorSession probe;
    probe.list({photo});
    (void)probe.open();
    const QRect drawn = probe.drawnPlace();
    std::printf("screen %dx%d, photo drawn %dx%d; times in ms, medians of %zu runs\n",
                screen.width(), screen.height(), drawn.width(), drawn.height(), runs.size());
    const auto median = [&](double Run::*field) {
        std::vector<double> values;
        for (const Run &run : runs)
            values.push_back(run.*field);
        return percentile(values, 0.5);
    };
    std::printf("entering crop mode (snapshot)              %7.2f\n", median(&Run::enter));
    std::printf("drag step, right edge of the whole photo   %7.3f  (slowest of 300: %.2f)\n",
                median(&Run::edgeStep), median(&Run::edgeStepMax));
    std::printf("drag step, moving half the photo           %7.3f  (slowest of 300: %.2f)\n",
                median(&Run::moveStep), median(&Run::moveStepMax));
    std::printf("outline tick, whole photo selected         %7.3f  (slowest of 200: %.2f)\n",
                median(&Run::tick), median(&Run::tickMax));
    std::printf("2 s drag, moves every 8 ms, timer running: longest UI hold %.2f, 95th move %.3f\n",
                median(&Run::hold), median(&Run::dragMove95));
    for (const Run &run : runs)
        std::printf("  run: %d moves, %d ticks, hold %.2f ms; the photo file was opened or read "
                    "%d times to show it, %d times in crop mode; loader busy in crop mode: %s\n",
                    run.moves, run.ticks, run.hold, run.accessesToShow, run.fileAccesses,
                    run.loaderBusy ? "YES" : "no");
    return 0;
}
