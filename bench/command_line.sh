#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line against vipsthumbnail and ImageMagick's mogrify, every tool
# on one thread, CPU time (user + system) of the least of ROUNDS runs:
#   1. the corpus, plain and with --keep-metadata (the option
#      should cost next to nothing: metadata is copied, not decoded);
#   2. 2000 tiny photos (start-up and per-file costs);
#   3. the corpus eight times over in N shards, one after another, against
#      one run (listing the whole collection in every shard should cost next
#      to nothing).
#
#   bench/command_line.sh [CORPUS_DIR] [SHARDS]      (defaults: bench/corpus 4)
#
# Needs a Release build in build/, bench/corpus.sh run once, and the Debian
# packages libvips-tools and imagemagick. On a shared machine run it under
# flock -x /tmp/jpegbatch-cpu.lock.
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=$(realpath "${1:-bench/corpus}")
shards=${2:-4}
rounds=${ROUNDS:-3}
# JPEGBATCH: another build of the program to measure instead of build/'s.
program=$(realpath "${JPEGBATCH:-build/jpegbatch}")
mogrify=/usr/bin/mogrify-im6.q16
out=$(realpath -m bench/out-command-line)

for tool in vipsthumbnail "$mogrify" /usr/bin/convert-im6.q16 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (see the header of $0)" >&2; exit 1; }
done
[ -d "$corpus" ] || { echo "no corpus at $corpus: run bench/corpus.sh first" >&2; exit 1; }
[ -n "${JPEGBATCH:-}" ] || cmake --build build --target jpegbatch >/dev/null

export OMP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 LANG=C.UTF-8
rm -rf "$out" && mkdir -p "$out"

# 2000 tiny photos: 160 x 120 at quality 90, a few different pictures.
tiny="$out/tiny"
mkdir -p "$tiny"
for i in 0 1 2 3; do
    /usr/bin/convert-im6.q16 -size 160x120 "plasma:fractal" -seed "$i" -quality 90 "$tiny/seed$i.jpg" 2>/dev/null ||
        /usr/bin/convert-im6.q16 -size 160x120 gradient:red-blue -quality 90 "$tiny/seed$i.jpg"
done
for ((i = 0; i < 2000; ++i)); do cp "$tiny/seed$((i % 4)).jpg" "$tiny/p$(printf %04d "$i").jpg"; done
rm "$tiny"/seed*.jpg

# The shards' collection: the corpus eight times over, so that what every
# process pays once (start-up, listing the whole collection, the first
# touch of its memory) shows at its share of a real run.
many="$out/many"
for ((i = 0; i < 8; ++i)); do mkdir -p "$many/$i" && cp "$corpus"/*.jpg "$many/$i/"; done

# measure NAME COMMAND...: CPU seconds (user + system) into $out/times.
measure() {
    local name=$1; shift
    /usr/bin/time -f "%U %S %e" -o "$out/$name.time" "$@" >/dev/null 2>"$out/$name.log" ||
        { echo "$name failed, see $out/$name.log" >&2; return 1; }
    read -r user sys wall <"$out/$name.time"
    echo "$name $(echo "$user + $sys" | bc -l) $wall" >>"$out/times"
}

fresh() { rm -rf "$out/$1" && mkdir -p "$out/$1"; }

shards_run() { # all shards one after another; their CPU times add up
    local i
    for ((i = 1; i <= shards; ++i)); do
        "$program" --convert --jobs 1 --longest 800 --shard "$i/$shards" \
            --report "$out/shards-report/$i.jsonl" -o "$out/shards" "$many"
    done
}

one_round() {
    fresh plain; measure plain "$program" --convert --jobs 1 --longest 800 -o "$out/plain" "$corpus"
    fresh meta; measure meta "$program" --convert --jobs 1 --longest 800 --auto-orient \
        --keep-metadata -o "$out/meta" "$corpus"
    fresh vips; measure vipsthumbnail vipsthumbnail -s 800x800 --vips-concurrency=1 \
        -o "$out/vips/%s.jpg[Q=75]" "$corpus"/*.jpg
    fresh mogrify; measure mogrify "$mogrify" -limit thread 1 -path "$out/mogrify" \
        -auto-orient -resize 800x800 -quality 75 "$corpus"/*.jpg
    fresh tiny-ours; measure tiny-ours "$program" --convert --jobs 1 --longest 80 -o "$out/tiny-ours" "$tiny"
    fresh tiny-vips; measure tiny-vips vipsthumbnail -s 80x80 --vips-concurrency=1 \
        -o "$out/tiny-vips/%s.jpg[Q=75]" "$tiny"/*.jpg
    fresh tiny-mogrify; measure tiny-mogrify "$mogrify" -limit thread 1 -path "$out/tiny-mogrify" \
        -resize 80x80 -quality 75 "$tiny"/*.jpg
    fresh many-one; measure many-one "$program" --convert --jobs 1 --longest 800 -o "$out/many-one" "$many"
    fresh shards; fresh shards-report
    measure shards bash -c "$(declare -f shards_run); program=$program shards=$shards out=$out many=$many shards_run"
    measure listing "$program" --convert --dry-run --longest 800 -o "$out/none" "$many"
}

: >"$out/times"
for ((round = 0; round < rounds; ++round)); do one_round; done
awk '!($1 in best) || $2 < best[$1] { best[$1] = $2; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
     END { for (i = 1; i <= n; ++i) print order[i], best[order[i]] }' "$out/times" >"$out/best"
cpu() { awk -v n="$1" '$1 == n { print $2 }' "$out/best"; }

# The shards together wrote what one run writes.
diff -r "$out/many-one" "$out/shards" >/dev/null && same=yes || same=NO

printf '%d corpus photos (%d for the shards), 2000 tiny ones, one thread, least CPU seconds of %d rounds\n\n' \
    "$(ls "$corpus"/*.jpg | wc -l)" "$(find "$many" -name '*.jpg' | wc -l)" "$rounds"
printf '| %-34s | %8s | %14s |\n' run "CPU s" ratio
printf '|------------------------------------|----------|----------------|\n'
row() { printf '| %-34s | %8.2f | %14s |\n' "$1" "$2" "$3"; }
row "corpus, plain" "$(cpu plain)" "1.00"
row "corpus, --auto-orient --keep-metadata" "$(cpu meta)" "$(printf '%.3f × plain' "$(echo "$(cpu meta) / $(cpu plain)" | bc -l)")"
row "corpus, vipsthumbnail" "$(cpu vipsthumbnail)" "$(printf '%.2f × plain' "$(echo "$(cpu vipsthumbnail) / $(cpu plain)" | bc -l)")"
row "corpus, mogrify -auto-orient" "$(cpu mogrify)" "$(printf '%.2f × plain' "$(echo "$(cpu mogrify) / $(cpu plain)" | bc -l)")"
row "2000 tiny, ours" "$(cpu tiny-ours)" "$(printf '%.3f × mogrify' "$(echo "$(cpu tiny-ours) / $(cpu tiny-mogrify)" | bc -l)")"
row "2000 tiny, vipsthumbnail" "$(cpu tiny-vips)" "$(printf '%.3f × mogrify' "$(echo "$(cpu tiny-vips) / $(cpu tiny-mogrify)" | bc -l)")"
row "2000 tiny, mogrify" "$(cpu tiny-mogrify)" "1.00 × mogrify"
row "corpus ×8, one run" "$(cpu many-one)" "1.00"
row "corpus ×8 in $shards shards, summed" "$(cpu shards)" "$(printf '%.3f × one run' "$(echo "$(cpu shards) / $(cpu many-one)" | bc -l)")"
row "corpus ×8, listing only (dry run)" "$(cpu listing)" "$(printf '%.3f × one run' "$(echo "$(cpu listing) / $(cpu many-one)" | bc -l)")"
printf '\nshards wrote the files of one run, byte for byte: %s\n' "$same"
