// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// All background work of the program runs through this folder; nothing else
// starts a thread, a pool, QtConcurrent or std::async (a ctest test checks).
// Three shapes, each owned by one object on the UI thread:
//
// - LatestRequestWorker: a window's slow reads. The latest request wins: a
//   new request drops whatever earlier request and read-ahead has not
//   started, and no earlier request delivers anything. A second lane gives a
//   quick first look at the current request while it is read.
// - OwnedJob: one long task (a folder search, a conversion, a save) on a
//   thread of its own, which hands its window work to the UI thread through
//   UiHandOver and waits for it there.
// - WorkerPool: a few threads for short tasks of one owner (a conversion's
//   look-ahead, giving heap back to the system).
//
// The common contract:
// - Ownership: the object that creates a worker owns it; no worker thread
//   outlives its owner.
// - Stopping: the work polls a stop flag; raising it also wakes whatever the
//   work waits for (a queue, a hand-over). Destroying the owner raises the
//   flag, drops what has not started and waits for the work in progress; it
//   delivers nothing more.
// - Results arrive on the owner's thread (the UI thread): through its event
//   loop, at once from an explicit wait, or in a blocking hand-over. Work on
//   a worker thread never touches a widget.

namespace background {

// How many threads this process can keep running at once: the processors
// it may use (see platform::processCpuLimit), at least 1.
[[nodiscard]] int idealThreadCount();

} // namespace background
