#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and its tests with sanitizers, each kind in a folder of
# its own, and runs the tests; any report fails the run.
#   scripts/sanitize.sh          AddressSanitizer + UndefinedBehaviorSanitizer,
#                                every test but the desktop tier (build-asan/)
#   scripts/sanitize.sh thread   ThreadSanitizer, only the tests that run
#                                threads (build-tsan/), Qt's own insides
#                                suppressed
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

ensure_packages "${JPEGBATCH_TEST_PACKAGES[@]}"
kind=${1:-address}
[ $# -gt 0 ] && shift
case "$kind" in
address)
    dir=build-asan flags=address,undefined
    targets=()
    # The desktop tier checks what a window manager shows, on real X and
    # Wayland servers whose client libraries are not built for the
    # sanitizers; the same windows run here offscreen in the other tests.
    select=(-LE desktop)
    ;;
thread)
    dir=build-tsan flags=thread
    # The tests that run threads are derived from their sources at configure
    # time (tests/threaded_tests.cmake): every test that includes a header of
    # src/platform/background/ or of a class composing one carries the ctest
    # label `threads` and is built by the target `threaded_tests`.
    targets=(--target threaded_tests)
    select=(-L '^threads$')
    ;;
*)
    echo "usage: $0 [address|thread] [ctest arguments...]" >&2
    exit 2
    ;;
esac

# Configured every time, so that the threaded tests follow the sources.
cmake_configure -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJPEGBATCH_SANITIZE="$flags" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# die_after_fork=0: tests start the program as a process from a test that
# runs threads (QProcess forks, then executes the program).
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0"
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "${select[@]}" "$@"
