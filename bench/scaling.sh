#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole conversion run over the corpus, default settings, six ways, taking
# turns for ROUNDS rounds (default 7):
#   engine    the bare engine, ConvertOneFile photo after photo on one thread
#             (convert_bench)
#   job1/2    the conversion job with 1 and 2 workers, its host a plain list
#             (convert_bench --workers N)
#   window1/2 the same through the main window, offscreen (window_run_bench
#             --no-probe)
#   vips      vipsthumbnail -s 800x800 at its default concurrency
# Prints each run and the medians of the ratios within a round (the
# machine's speed drifts between rounds by a fifth or more, the ratios much
# less).
#
#   bench/scaling.sh [CORPUS_DIR]      (default bench/corpus)
#
# Run it under the exclusive build lock. "others" is the CPU time that other
# processes used during a run; a round in which any run saw more than 0.25 s
# of it had a core taken away and is left out of the medians. Niced work
# counts too: with the kernel's session groups (autogroup) it takes its share
# of the machine whatever its nice value.
#
# Needs: a Release build with the benchmarks (cmake --build build --target
# convert_bench window_run_bench), bench/corpus.sh run once, libvips-tools.
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=$(realpath "${1:-bench/corpus}")
rounds=${ROUNDS:-7}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
[ -d "$corpus" ] || { echo "no corpus at $corpus: run bench/corpus.sh first" >&2; exit 1; }
command -v vipsthumbnail >/dev/null || { echo "missing: vipsthumbnail (libvips-tools)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

# CPU seconds the machine spent so far (user, nice, system, irq).
busy() { awk '/^cpu / { printf "%.2f\n", ($2 + $3 + $4 + $7 + $8) / 100 }' /proc/stat; }

# measure ROUND NAME COMMAND...: appends "round name wall cpu peak_mb others".
# Wall and CPU time are the run's own where the program reports them (from
# the start of the run, without the program's start-up), else the process's.
measure() {
    local round=$1 name=$2 before after
    shift 2
    rm -rf "$out/files" && mkdir -p "$out/files"
    before=$(busy)
    /usr/bin/time -f "%e %U %S %M" -o "$out/time" "$@" >"$out/log" 2>&1 ||
        { echo "$name failed:" >&2; cat "$out/log" >&2; return 1; }
    after=$(busy)
    read -r wall user sys peak <"$out/time"
    local cpu others own
    cpu=$(echo "$user + $sys" | bc -l)
    others=$(echo "o = $after - $before - $cpu; if (o < 0) o = 0; o" | bc -l)
    own=$(sed -nE 's/.*wall ([0-9.]+) s cpu ([0-9.]+) s.*/\1 \2/p' "$out/log")
    [ -n "$own" ] && read -r wall cpu <<<"$own"
    awk -v r="$round" -v n="$name" -v w="$wall" -v c="$cpu" -v p="$peak" -v o="$others" \
        'BEGIN { printf "%d %-8s %7.3f %7.3f %8.1f %7.2f\n", r, n, w, c, p / 1024, o }' |
        tee -a "$out/table"
}

photos=("$corpus"/*.jpg)
printf '%s %-8s %7s %7s %8s %7s\n' r run "wall s" "CPU s" "peak MB" others
for ((round = 1; round <= rounds; ++round)); do
    measure "$round" engine build/bench/convert_bench "$corpus" "$out/files"
    measure "$round" job1 build/bench/convert_bench --workers 1 "$corpus" "$out/files"
    measure "$round" job2 build/bench/convert_bench --workers 2 "$corpus" "$out/files"
    measure "$round" window1 build/bench/window_run_bench --no-probe --workers 1 "$corpus" "$out/files"
    measure "$round" window2 build/bench/window_run_bench --no-probe --workers 2 "$corpus" "$out/files"
    measure "$round" vips vipsthumbnail -s 800x800 -o "$out/files/%s.jpg[Q=75]" "${photos[@]}"
done

echo
awk -v photos="${#photos[@]}" 'function median(list,   a, k, i, j, t) {
         k = split(list, a, " ")
         for (i = 2; i <= k; ++i)
             for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
         return a[int((k + 1) / 2)]
     }
     { w[$1, $2] = $3; c[$1, $2] = $4; p[$1, $2] = $5; last = $1
       if ($6 > 0.25) disturbed[$1] = 1 }
     function ratio(text, a, b, what,   r, list) {
         list = ""
         for (r = 1; r <= last; ++r)
             if (!(r in disturbed))
                 list = list " " (what == "c" ? c[r, a] / c[r, b] : what == "p" ? p[r, a] / p[r, b] : w[r, a] / w[r, b])
         printf "%-52s %5.2f\n", text, median(list)
     }
     function column(values, name,   r, list) {
         list = ""
         for (r = 1; r <= last; ++r)
             if (!(r in disturbed)) list = list " " values[r, name]
         return median(list)
     }
     END {
         for (r = 1; r <= last; ++r)
             if (!(r in disturbed)) ++clean
         if (!clean) { print "every round was disturbed by other work; run it again"; exit 1 }
         printf "%d photos, medians over the %d of %d rounds that nothing disturbed:\n", photos, clean, last
         split("engine job1 job2 window1 window2 vips", names, " ")
         for (i = 1; i <= 6; ++i)
             printf "%-8s wall %6.3f s  CPU %6.3f s  peak %6.1f MB\n", names[i],
                    column(w, names[i]), column(c, names[i]), column(p, names[i])
         print ""
         ratio("speed-up, job with 2 workers against 1 (wall)", "job1", "job2", "w")
         ratio("speed-up, window with 2 workers against 1 (wall)", "window1", "window2", "w")
         ratio("window (2 workers) / vipsthumbnail (wall)", "window2", "vips", "w")
         ratio("window (1 worker) / bare engine (wall)", "window1", "engine", "w")
         ratio("window (2 workers) / job with 2 workers (wall)", "window2", "job2", "w")
         ratio("CPU time, job with 2 workers / 1 worker", "job2", "job1", "c")
         ratio("peak memory, job with 2 workers / bare engine", "job2", "engine", "p")
     }' "$out/table"
