// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Wall and CPU time of repeated runs, for the benchmark programs.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <time.h>
#include <vector>

namespace benchkit {

inline double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Timing {
    double wall = 0; // median milliseconds
    double cpu = 0;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall milliseconds of one call.
inline double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Medians of `runs` calls.
inline Timing timeIt(int runs, const std::function<void()> &work)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMilliseconds();
        work();
        cpus.push_back(cpuMilliseconds() - cpu);
        walls.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

// The longest gap a 1 ms timer on the UI thread sees between two of its
// ticks while it runs: the longest time anything held the thread.
class UiHoldMeter {
public:
    UiHoldMeter()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_lastTick);
            m_lastTick = now;
            if (onTick)
                onTick();
        });
    }
    void start()
    {
        m_clock.start();
        m_lastTick = 0;
        m_longest = 0;
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }
    [[nodiscard]] double longestMs() const { return m_longest / 1e6; }

    // Runs at each tick, for sampling some state along the way.
    std::function<void()> onTick;

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
};

} // namespace benchkit
