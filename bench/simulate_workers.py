#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Simulates a conversion run with N workers from measured per-photo times.

    build/bench/convert_bench --per-photo bench/corpus /tmp/out > /tmp/per-photo.txt
    bench/simulate_workers.py /tmp/per-photo.txt

For machines with more cores than this one. It replays the look-ahead's
schedule (src/convert/look_ahead.h) with each photo's CPU time from one
thread: N threads in all, the run's own and N - 1 that prepare ahead; the
entries n .. n + 4N may be prepared, lowest entry first; the run writes entry n
when it is done, prepares it itself when nobody has begun it, and otherwise
prepares the lowest queued entry while it waits. Writing is part of each
photo's time. Cores are taken not to slow each other (no shared memory
bandwidth or caches), so the speed-ups are what the schedule allows, an upper
bound for a real machine.

Prints the speed-up over one worker for the list as measured and for a long
list: the same photos eight times over in a shuffled order (fixed seed).
"""
import heapq
import random
import sys


def run_time(costs, workers):
    """Wall time of a run over photos with these times (ms) and workers."""
    depth = 4 * workers if workers > 1 else 0
    count = len(costs)
    state = ['-'] * count  # '-' not wanted yet, 'q' queued, 'r' running, 'd' done
    reached = 0
    now = 0.0
    events = []  # (time, kind, pool thread or None, entry)
    idle_pool = list(range(workers - 1))
    run_busy = False

    def want():
        for i in range(reached, min(count, reached + depth + 1)):
            if state[i] == '-':
                state[i] = 'q'

    def lowest_queued():
        return next((i for i in range(reached, min(count, reached + depth + 1))
                     if state[i] == 'q'), None)

    def begin(entry, thread):
        state[entry] = 'r'
        heapq.heappush(events, (now + costs[entry], 'pool' if thread is not None else 'run',
                                thread, entry))

    want()
    while reached < count:
        while idle_pool and lowest_queued() is not None:
            begin(lowest_queued(), idle_pool.pop())
        if not run_busy:
            if state[reached] == 'd':
                reached += 1
                want()
                continue
            entry = reached if state[reached] == 'q' else lowest_queued()
            if entry is not None:
                begin(entry, None)
                run_busy = True
                continue
        now, kind, thread, entry = heapq.heappop(events)
        state[entry] = 'd'
        if kind == 'pool':
            idle_pool.append(thread)
        else:
            run_busy = False
    return now


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    costs = [float(line.split()[-2]) for line in open(sys.argv[1])
             if line.rstrip().endswith(' ms')]
    if not costs:
        sys.exit('no "NAME  12.34 ms" lines in ' + sys.argv[1])
    long_list = costs * 8
    random.Random(1).shuffle(long_list)
    for name, photos in (('as listed', costs), ('eight times over, shuffled', long_list)):
        one = run_time(photos, 1)
        print('%d photos %s, %.0f ms with one worker:' % (len(photos), name, one))
        print('  ' + '   '.join('%d workers %.2fx' % (w, one / run_time(photos, w))
                                for w in (2, 4, 8)))


if __name__ == '__main__':
    main()
