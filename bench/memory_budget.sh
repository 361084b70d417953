#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of a command-line run under a memory budget, against the bound
# it must keep at any --jobs: the budget + the largest output file + the
# process's fixed size (the peak of a run over one tiny photo).
# 16 photos of 24 megapixels (6000x4000; progressive 4:4:4 and baseline
# 4:2:0, made once with ImageMagick), converted to 800 px, 5000 px and 50 %.
#
#   bench/memory_budget.sh [BUDGET_MB] [JOBS...]   (defaults: 256 and 16 4 1)
#
# Needs a Release build in build/, ImageMagick 6 and /usr/bin/time. Peak RSS
# is measured, not asserted. On a shared machine run it under
# flock -x /tmp/jpegbatch-cpu.lock.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-256}
shift || true
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(16 4 1)
program=$(realpath "${JPEGBATCH:-build/jpegbatch}")
work=$(realpath -m bench/out-memory)
magick=/usr/bin/convert-im6.q16

command -v /usr/bin/time >/dev/null || { echo "missing: /usr/bin/time (package time)" >&2; exit 1; }
[ -x "$magick" ] || { echo "missing: $magick (package imagemagick-6.q16)" >&2; exit 1; }
[ -n "${JPEGBATCH:-}" ] || cmake --build build --target jpegbatch >/dev/null
export LANG=C.UTF-8

photos=$work/photos
if [ ! -f "$photos/p15.jpg" ]; then
    mkdir -p "$photos"
    # A smooth picture with grain, as a camera's: neither flat nor noise.
    "$magick" -seed 7 -size 1500x1000 plasma:fractal -resize 6000x4000! -attenuate 0.3 \
        +noise Gaussian -quality 90 -sampling-factor 1x1 -interlace JPEG "$photos/p00.jpg"
    "$magick" "$photos/p00.jpg" -quality 92 -sampling-factor 2x2 -interlace none "$photos/p01.jpg"
    for i in $(seq 2 15); do cp "$photos/p0$((i % 2)).jpg" "$photos/p$(printf %02d "$i").jpg"; done
fi

# peak_kb ARGS...: the run's peak resident set in KiB; fails on a failed run.
peak_kb() {
    /usr/bin/time -f "%M" -o "$work/time" "$program" --convert "$@" >"$work/log" 2>&1 ||
        { echo "run failed ($*): $work/log" >&2; exit 1; }
    tail -n 1 "$work/time"
}

rm -rf "$work/tiny" && mkdir -p "$work/tiny"
"$magick" -size 64x48 xc:gray "$work/tiny/t.jpg"
fixed=$(peak_kb -o "$work/tiny/out" "$work/tiny")
echo "budget ${budget} MiB, fixed size $((fixed / 1024)) MiB"
printf '%-14s %5s %10s %10s %10s\n' rule jobs 'peak MiB' 'bound MiB' written
for rule in "--longest 800" "--longest 5000" "--percent 50"; do
    for j in "${jobs[@]}"; do
        rm -rf "$work/out"
        # shellcheck disable=SC2086
        peak=$(JPEGBATCH_DECODE_BUDGET_MB=$budget peak_kb --jobs "$j" $rule -o "$work/out" "$photos")
        largest=$(find "$work/out" -type f -printf '%s\n' | sort -n | tail -n 1)
        written=$(find "$work/out" -type f | wc -l)
        bound=$((budget * 1024 + largest / 1024 + fixed))
        printf '%-14s %5s %10d %10d %10s\n' "$rule" "$j" $((peak / 1024)) $((bound / 1024)) \
            "$written/16"
    done
done
