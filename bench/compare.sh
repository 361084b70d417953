#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resizes the whole corpus with our engine and with the tools people would use
# instead, each on one thread, and prints CPU time (as a ratio to ours) and
# output quality against a careful reference downscale.
#
#   bench/compare.sh [CORPUS_DIR] [SIZE] [QUALITY]     (defaults: bench/corpus 800 75)
#
# Every tool runs ROUNDS times (default 3), the tools taking turns, and the
# table gives each tool its least CPU time: on a machine shared with other
# work single runs vary by ten per cent, the least of a few much less.
#
# Needs: a Release build (./test.sh or ./run.sh), bench/corpus.sh run once, and the
# Debian packages libvips-tools imagemagick graphicsmagick python3-pil python3-numpy.
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=$(realpath "${1:-bench/corpus}")
size=${2:-800}
quality=${3:-75}
out=bench/out
engine=build/bench/convert_bench

# ImageMagick and GraphicsMagick by their full paths: another "convert" or
# "identify" earlier on the PATH must not stand in for them.
for tool in vipsthumbnail /usr/bin/convert /usr/bin/identify /usr/bin/gm /usr/bin/python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (see the header of $0)" >&2; exit 1; }
done
[ -d "$corpus" ] || { echo "no corpus at $corpus: run bench/corpus.sh first" >&2; exit 1; }
cmake --build build --target convert_bench --parallel "$(nproc)" >/dev/null

export OMP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1
rm -rf "$out" && mkdir -p "$out"
photos=("$corpus"/*.jpg)

# Target size of a photo: longest side $size, the other in proportion.
target() { # width height -> "w h"
    if [ "$1" -gt "$2" ]; then echo "$size $(( ($2 * size * 2 + $1) / ($1 * 2) ))"
    else echo "$(( ($1 * size * 2 + $2) / ($2 * 2) )) $size"; fi
}

# Runs "$@" under GNU time; appends "name cpu_seconds wall_seconds peak_kb" to the table.
measure() {
    local name=$1; shift
    /usr/bin/time -f "%U %S %e %M" -o "$out/$name.time" "$@" >/dev/null 2>"$out/$name.log" ||
        { echo "$name failed, see $out/$name.log" >&2; return 1; }
    read -r user sys wall peak <"$out/$name.time"
    echo "$name $(echo "$user + $sys" | bc -l) $wall $peak" >>"$out/times"
}

each_photo() { # command template runner: each_photo DIR FUNC
    local dir=$1 fn=$2 p
    mkdir -p "$dir"
    for p in "${photos[@]}"; do "$fn" "$p" "$dir/$(basename "${p%.*}").jpg"; done
}

im_one() {
    read -r w h < <(/usr/bin/identify -quiet -ping -format '%w %h\n' "$1")
    read -r tw th < <(target "$w" "$h")
    /usr/bin/convert -quiet -limit thread 1 -define jpeg:size=$((tw * 2))x$((th * 2)) "$1" -filter Catrom \
        -resize "${size}x${size}" -quality "$quality" "$2"
}
gm_one() {
    read -r w h < <(/usr/bin/gm identify -ping -format '%w %h\n' "$1")
    read -r tw th < <(target "$w" "$h")
    /usr/bin/gm convert -limit threads 1 -size $((tw * 2))x$((th * 2)) "$1" -filter Catrom \
        -resize "${size}x${size}" -quality "$quality" "$2"
}
export -f im_one gm_one target
export size quality

one_round() {
measure ours "$engine" --size "$size" --quality "$quality" "$corpus" "$out/ours"
measure floor "$engine" --floor --size "$size" --quality "$quality" "$corpus" "$out/floor"
mkdir -p "$out/vips"
measure vipsthumbnail vipsthumbnail -s "${size}x${size}" --vips-concurrency=1 \
    -o "$(realpath "$out/vips")/%s.jpg[Q=$quality]" "${photos[@]}"
measure imagemagick bash -c "$(declare -f each_photo); photos=(\"\$@\"); each_photo $out/imagemagick im_one" _ "${photos[@]}"
measure graphicsmagick bash -c "$(declare -f each_photo); photos=(\"\$@\"); each_photo $out/graphicsmagick gm_one" _ "${photos[@]}"
measure pillow /usr/bin/python3 - "$size" "$quality" "$out/pillow" "${photos[@]}" <<'PY'
import os, sys
from PIL import Image
size, quality, dest = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
os.makedirs(dest, exist_ok=True)
for path in sys.argv[4:]:
    with Image.open(path) as im:
        im.draft("RGB", (size, size))  # thumbnail() keeps its own factor of two on top
        im.thumbnail((size, size))
        im.save(os.path.join(dest, os.path.splitext(os.path.basename(path))[0] + ".jpg"), quality=quality)
PY
}

: >"$out/times"
for ((round = 0; round < ${ROUNDS:-3}; ++round)); do one_round; done
# Each tool's run with the least CPU time, tools in the order they ran.
awk '!($1 in best) || $2 < best[$1] { best[$1] = $2; line[$1] = $0; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
     END { for (i = 1; i <= n; ++i) print line[order[i]] }' "$out/times" >"$out/best"

# Reference: full-resolution decode, Lanczos downscale to the size of our output.
mkdir -p "$out/reference"
for p in "${photos[@]}"; do
    base=$(basename "${p%.*}")
    read -r w h < <(/usr/bin/identify -quiet -ping -format '%w %h\n' "$out/ours/$base.jpg")
    # ImageMagick Q16 filters at 16 bits and the reference keeps them: its
    # reduction to 8 bits truncates, which would leave the reference half a
    # level too dark on average and skew every PSNR.
    /usr/bin/convert -quiet -limit thread 1 "$p" -filter Lanczos -resize "${w}x${h}!" -depth 16 \
        "$out/reference/$base.ppm"
done

megapixels=$(for p in "${photos[@]}"; do /usr/bin/identify -quiet -ping -format '%w*%h/1000000\n' "$p"; done | paste -sd+ | bc -l)
ours_cpu=$(awk '$1=="ours"{print $2}' "$out/best")
printf '%d photos, %.1f megapixels in, longest side %d, quality %d, one thread, least of %d rounds\n\n' \
    "${#photos[@]}" "$megapixels" "$size" "$quality" "${ROUNDS:-3}"
printf '| %-15s | %8s | %8s | %9s | %8s | %7s | %7s |\n' tool "CPU s" "wall s" "CPU/ours" "peak MB" SSIM "PSNR dB"
printf '|-----------------|----------|----------|-----------|----------|---------|---------|\n'
while read -r name cpu wall peak; do
    dir=$name; [ "$name" = vipsthumbnail ] && dir=vips
    read -r s p n mism < <(/usr/bin/python3 bench/quality.py "$out/reference" "$out/$dir")
    [ "$name" = floor ] && s=- && p=-
    printf '| %-15s | %8.2f | %8.2f | %9.2f | %8.1f | %7s | %7s |\n' "$name" "$cpu" "$wall" \
        "$(echo "$cpu / $ours_cpu" | bc -l)" "$(echo "$peak / 1024" | bc -l)" "$s" "$p"
done <"$out/best"
