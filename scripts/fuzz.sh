#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ with clang (build-fuzz/), makes the
# seed corpus with the test kit (build/), replays the kept reproducers, then
# runs every target for a while, two at a time.
#   scripts/fuzz.sh [seconds per target, default 60] [target...]
# Each target keeps what it finds in build-fuzz/corpus/<target>; a crash
# leaves its input in build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

ensure_packages "${JPEGBATCH_TEST_PACKAGES[@]}" clang libclang-rt-14-dev
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_jpeg_header fuzz_jpeg_decode fuzz_image fuzz_exif
                                     fuzz_png fuzz_tiff fuzz_webp fuzz_heif)

if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake_configure -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DJPEGBATCH_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build build-fuzz --parallel "$(nproc)" --target fuzz_targets
configure_and_build --target make_fuzz_seeds
seeds=build-fuzz/seeds
rm -rf "$seeds"
build/make_fuzz_seeds "$seeds"

seedsOf() {
    case "$1" in
    fuzz_exif) echo "$seeds/exif" ;;
    fuzz_png | fuzz_tiff | fuzz_webp | fuzz_heif) echo "$seeds/${1#fuzz_}" ;;
    *) echo "$seeds/jpeg" ;;
    esac
}

mkdir -p build-fuzz/findings
# Leaks the libraries make on their own (see the file) are not ours to fix.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
# What the fuzzers found once stays fixed: every kept reproducer, through
# every target.
reproducers=(tests/fixtures/hostile/*)
for target in "${targets[@]}"; do
    "build-fuzz/fuzz/$target" -runs=0 "${reproducers[@]}" >/dev/null 2>&1 ||
        { echo "$target fails on a kept reproducer" >&2; "build-fuzz/fuzz/$target" -runs=0 "${reproducers[@]}"; exit 1; }
done

run() {
    local target=$1 corpus=build-fuzz/corpus/$1
    mkdir -p "$corpus"
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -dict=fuzz/jpeg.dict -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
        "$corpus" "$(seedsOf "$target")" >"build-fuzz/$target.log" 2>&1
}

status=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
    pids=()
    for target in "${targets[@]:i:2}"; do
        run "$target" &
        pids+=($!)
    done
    for j in "${!pids[@]}"; do
        target=${targets[i + j]}
        if wait "${pids[$j]}"; then
            echo "$target: $(grep -E '^stat::number_of_executed_units' "build-fuzz/$target.log" | awk '{print $2}') runs, " \
                "$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "build-fuzz/$target.log" | tail -1), no finding"
        else
            echo "$target found a fault; see build-fuzz/$target.log and build-fuzz/findings/" >&2
            tail -n 60 "build-fuzz/$target.log" >&2
            status=1
        fi
    done
done
exit $status
