#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's scheduler recipes, started on this machine the way each
# scheduler starts them, against one plain run of the same photos:
#   parallel    GNU parallel, -N0 and --shard auto/N (PARALLEL_SEQ)
#   slurm       the array script, once per task with SLURM_ARRAY_TASK_ID=0..N-1
#               (and the other variables sbatch sets), as sbatch runs it
#   kubernetes  the Job's container command with JOB_COMPLETION_INDEX=0..N-1
#   empty       twice as many shards as photos, Kubernetes style: the empty
#               ones must end with 0
# Each union of outputs is compared with the plain run's by sha256, every
# shard's exit status and report checked, and the shards' CPU time summed
# against the plain run's: the cost of splitting the list.
#
#   bench/scheduler_recipes.sh [PHOTOS_DIR] [SHARDS]   (defaults: bench/corpus 8)
#
# Needs a Release build in build/, bench/corpus.sh run once (or any folder
# of photos), GNU parallel. On a shared machine run it under
# flock -x /tmp/jpegbatch-cpu.lock.
set -euo pipefail
cd "$(dirname "$0")/.."
photos=$(realpath "${1:-bench/corpus}")
shards=${2:-8}
program=$(realpath "${JPEGBATCH:-build/jpegbatch}")
out=$(realpath -m bench/out-scheduler)

command -v parallel >/dev/null || { echo "missing: parallel" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "missing: /usr/bin/time (package time)" >&2; exit 1; }
[ -d "$photos" ] || { echo "no photos at $photos: run bench/corpus.sh first" >&2; exit 1; }
[ -n "${JPEGBATCH:-}" ] || cmake --build build --target jpegbatch >/dev/null
rm -rf "$out" && mkdir -p "$out"
export LANG=C.UTF-8 PATH="$(dirname "$program"):$PATH"
unset SLURM_ARRAY_TASK_ID JOB_COMPLETION_INDEX PARALLEL_SEQ

# cpu FILE...: user + system seconds summed over /usr/bin/time -f "%U %S" files.
cpu() { cat "$@" | awk '{ s += $1 + $2 } END { printf "%.2f\n", s }'; }
# digest DIR: the sha256 of every output, by name.
digest() { (cd "$1" && find . -type f -name '*.jpg' | sort | xargs -d '\n' sha256sum); }

cd "$out"
mkdir -p one
/usr/bin/time -f "%U %S" -o one.time jpegbatch --convert --jobs 1 -o one/out "$photos" 2>one.log
count=$(find one/out -name '*.jpg' | wc -l)
digest one/out >one.sha256

# parallel: the README's line, on this machine only (-S :), times per job.
mkdir -p parallel && (cd parallel &&
    parallel -N0 -j2 /usr/bin/time -f '"%U %S"' -o times.{#} \
        jpegbatch --convert --jobs 1 --shard "auto/$shards" --report reports/{#}.jsonl \
        -o out "$photos" ::: $(seq "$shards") 2>log) || { echo "parallel recipe failed: $out/parallel/log" >&2; exit 1; }

# slurm: the script's command as the array's tasks run it.
mkdir -p slurm
for ((task = 0; task < shards; ++task)); do
    (cd slurm && SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=$shards SLURM_CPUS_PER_TASK=1 \
        /usr/bin/time -f "%U %S" -o times.$task sh -c \
        'jpegbatch --convert --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard auto/'"$shards"' \
            --report reports/$SLURM_ARRAY_TASK_ID.jsonl -o out "$0"' "$photos" 2>>log) ||
        { echo "slurm task $task failed: $out/slurm/log" >&2; exit 1; }
done

# kubernetes, and again with twice as many shards as photos.
run_indexed() { # FOLDER SHARDS
    local index
    mkdir -p "$1"
    for ((index = 0; index < $2; ++index)); do
        (cd "$1" && JOB_COMPLETION_INDEX=$index /usr/bin/time -f "%U %S" -o times.$index sh -c \
            'jpegbatch --convert --jobs 1 --shard auto/'"$2"' \
                --report reports/$JOB_COMPLETION_INDEX.jsonl -o out "$0"' "$photos" 2>>log) ||
            { echo "$1 index $index failed: $out/$1/log" >&2; exit 1; }
    done
}
run_indexed kubernetes "$shards"
run_indexed empty $((2 * count))

printf '%d photos, %d shards, one thread each; CPU seconds (user + system)\n\n' "$count" "$shards"
printf '| %-12s | %8s | %10s | %-22s | %s |\n' recipe "CPU s" "× one run" "same files (sha256)" "report lines"
printf '|--------------|----------|------------|------------------------|--------------|\n'
one=$(cpu one.time)
printf '| %-12s | %8.2f | %10s | %-22s | %12s |\n' "one run" "$one" "1.000" "-" "-"
for recipe in parallel slurm kubernetes empty; do
    total=$(cpu "$recipe"/times.*)
    digest "$recipe/out" >"$recipe.sha256"
    cmp -s one.sha256 "$recipe.sha256" && same=yes || same=NO
    lines=$(cat "$recipe"/reports/*.jsonl | grep -c '"status":"written"' || true)
    printf '| %-12s | %8.2f | %10.3f | %-22s | %12s |\n' "$recipe" "$total" \
        "$(echo "$total / $one" | bc -l)" "$same" "$lines"
done
printf '\nper shard (parallel): %s s of CPU more than its share of one run\n' \
    "$(echo "($(cpu parallel/times.*) - $one) / $shards" | bc -l | xargs printf '%.3f')"
printf 'empty shards said so: %d\n' "$(grep -c 'has no photos' empty/log || true)"
