#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What one more process costs a sharded run: the CPU time (user + system) of
# a shard of 1 photo and of 5 photos, each the least of ROUNDS runs (the least
# is what the work costs; a busy machine only adds). A photo more in the same
# process costs (T(5) - T(1)) / 4; the rest of T(1) is the process's own
# warm-up (start, first touches of memory), set against the share of a shard
# of 50 photos.
#
#   bench/shard_warmup.sh [PHOTOS_DIR] [ROUNDS] [JOBS]
#       (defaults: bench/out-formats/jpeg, the 12 MP photos bench/formats.sh
#        makes; 8 rounds; --jobs 1, "default" for none)
#
# The photos are linked 200 times over under new names in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
photos=$(realpath "${1:-bench/out-formats/jpeg}")
rounds=${2:-8}
jobs=${3:-1}
program=$(realpath "${JPEGBATCH:-build/jpegbatch}")
command -v /usr/bin/time >/dev/null || { echo "missing: /usr/bin/time (package time)" >&2; exit 1; }
mapfile -t sources < <(find "$photos" -maxdepth 1 -type f -iname '*.jpg' | sort)
[ "${#sources[@]}" -gt 0 ] || { echo "no photos in $photos: run bench/formats.sh first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
for i in $(seq 0 199); do
    ln -s "${sources[$((i % ${#sources[@]}))]}" "$work/in/photo$(printf %03d "$i").jpg"
done
options=(--convert --longest 1600 -q 80)
[ "$jobs" = default ] || options+=(--jobs "$jobs")

least() { printf '%s\n' "$@" | sort -g | head -n1; }

# timed SHARD: user + system seconds of one run of that shard.
timed() {
    rm -rf "$work/out"
    /usr/bin/time -f "%U %S" -o "$work/time" "$program" "${options[@]}" --shard "$1" \
        -o "$work/out" "$work/in" >/dev/null 2>&1
    awk '{ print $1 + $2 }' "$work/time"
}
one=() five=()
for _ in $(seq "$rounds"); do
    one+=("$(timed 1/200)")
    five+=("$(timed 1/40)")
done
t1=$(least "${one[@]}") t5=$(least "${five[@]}")
share=$(echo "($t5 - $t1) / 4" | bc -l)
warm=$(echo "$t1 - $share" | bc -l)
printf 'jobs %s; a photo more in the same process: %.3f s\n' "$jobs" "$share"
printf 'shard of 1: %.2f s, shard of 5: %.2f s (least of %d)\n' "$t1" "$t5" "$rounds"
printf 'warm-up of a process: %.3f s = %.1f %% of a 50-photo shard'"'"'s share\n' "$warm" \
    "$(echo "100 * $warm / (50 * $share)" | bc -l)"
