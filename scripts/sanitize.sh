#!/usr/bin/env bash
# Builds the program and its tests with sanitizers, each kind in a folder of
# its own, and runs the tests; any report fails the run.
#   scripts/sanitize.sh          AddressSanitizer + UndefinedBehaviorSanitizer,
#                                every test (build-asan/)
#   scripts/sanitize.sh thread   ThreadSanitizer, the tests that run threads
#                                (build-tsan/), Qt's own insides suppressed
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
    select=()
    ;;
thread)
    dir=build-tsan flags=thread
    # Conversion, folder search, thumbnails, the hand-over between threads,
    # the windows' background worker, the look-ahead, and the editor's loading
    # and commands.
    select=(-R '^test_(conversion_job|conversion_run|look_ahead|folder_search|thumbnail_loader|preview_panel|ui_hand_over|latest_request_worker|view_loader|editor_window|cut_job)$')
    ;;
*)
    echo "usage: $0 [address|thread] [ctest arguments...]" >&2
    exit 2
    ;;
esac

if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake_configure -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJPEGBATCH_SANITIZE="$flags"
fi
cmake --build "$dir" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "${select[@]}" "$@"
