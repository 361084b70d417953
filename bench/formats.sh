#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line's newer options, on one thread, CPU time (user + system)
# of the least of ROUNDS runs:
#   1. 12-megapixel HEIC and 24-bit PNG photos to 1600 px, against
#      vipsthumbnail on the same files (CPU ratio, and luma SSIM and PSNR of
#      each output against a 16-bit reference made by ImageMagick from the
#      same pixels, bench/quality.py);
#   2. --also with three sizes (1600, 800, 400 px) against three runs, one
#      per size;
#   3. --max-bytes against the plain run (the search re-encodes only);
#   4. --format webp and avif against JPEG.
#
#   bench/formats.sh [PHOTOS]      (default 8)
#
# Needs a Release build in build/ and the Debian packages libvips-tools,
# libheif-examples (heif-enc), imagemagick, python3-numpy and python3-pil. On a shared machine run it
# under flock -x /tmp/jpegbatch-cpu.lock.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-8}
rounds=${ROUNDS:-3}
program=$(realpath "${JPEGBATCH:-build/jpegbatch}")
magick=/usr/bin/convert-im6.q16
out=$(realpath -m bench/out-formats)
for tool in vipsthumbnail heif-enc "$magick" /usr/bin/time bc; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (see the header of $0)" >&2; exit 1; }
done
export OMP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 LANG=C.UTF-8
rm -rf "$out" && mkdir -p "$out/png" "$out/heic" "$out/jpeg" "$out/reference"

# 4000 x 3000 pictures with the detail of a photo: a plasma fractal with
# noise, a different seed each.
for ((i = 0; i < count; ++i)); do
    "$magick" -size 4000x3000 -seed "$i" plasma:fractal -attenuate 0.3 +noise Gaussian \
        "$out/png/p$i.png"
    "$magick" "$out/png/p$i.png" -quality 92 "$out/jpeg/p$i.jpg"
    heif-enc -q 80 -o "$out/heic/p$i.heic" "$out/png/p$i.png" >/dev/null
    # The reference: ImageMagick's Lanczos at 16 bits from the same pixels.
    "$magick" "$out/png/p$i.png" -resize 1600x1600 -depth 16 "$out/reference/p$i.ppm"
done

# measure NAME COMMAND...: CPU seconds (user + system) into $out/times.
measure() {
    local name=$1
    shift
    /usr/bin/time -f "%U %S" -o "$out/$name.time" "$@" >/dev/null 2>"$out/$name.log" ||
        { echo "$name failed:" >&2; cat "$out/$name.log" >&2; exit 1; }
    read -r user sys <"$out/$name.time"
    echo "$name $(echo "$user + $sys" | bc -l)" >>"$out/times"
}
ours() { # NAME INPUT-FOLDER OPTIONS... (the size: $LONGEST, 1600 by default)
    local name=$1 in=$2
    shift 2
    rm -rf "$out/$name" && measure "$name" "$program" --convert --jobs 1 --inputs all \
        --longest "${LONGEST:-1600}" -q 80 --name-template '{name}' "$@" -o "$out/$name" "$in"
}
vips() { # NAME INPUT-FOLDER
    rm -rf "$out/$1" && mkdir -p "$out/$1"
    measure "$1" sh -c "for f in '$2'/*; do vipsthumbnail \"\$f\" --size 1600x1600 \
        -o '$out/$1/%s.jpg[Q=80]'; done"
}

: >"$out/times"
for ((r = 0; r < rounds; ++r)); do
    ours heic-ours "$out/heic"
    vips heic-vips "$out/heic"
    ours png-ours "$out/png"
    vips png-vips "$out/png"
    ours jpeg-plain "$out/jpeg"
    ours jpeg-also "$out/jpeg" --also 800:_m --also 400:_s
    LONGEST=800 ours jpeg-800 "$out/jpeg"
    LONGEST=400 ours jpeg-400 "$out/jpeg"
    ours jpeg-max-bytes "$out/jpeg" --max-bytes 150K
    ours jpeg-webp "$out/jpeg" --format webp
    ours jpeg-avif "$out/jpeg" --format avif
done
awk '{ if (!($1 in best) || $2 < best[$1]) best[$1] = $2; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
     END { for (i = 1; i <= n; ++i) print order[i], best[order[i]] }' "$out/times" >"$out/best"
cpu() { awk -v n="$1" '$1 == n { print $2 }' "$out/best"; }

quality() { # OUTPUT-FOLDER: mean SSIM and PSNR against the references
    local ssim psnr pairs mismatched
    read -r ssim psnr pairs mismatched < <(/usr/bin/python3 bench/quality.py "$out/reference" "$1")
    [ "$mismatched" = 0 ] || echo "$1: $mismatched outputs of another size" >&2
    printf '%.4f | %.2f' "$ssim" "$psnr"
}

printf '| run | CPU s | ratio | SSIM | PSNR dB |\n|---|---|---|---|---|\n'
row() { printf '| %s | %s | %s | %s |\n' "$@"; }
ratio() { printf '%.2f' "$(echo "$(cpu "$1") / $(cpu "$2")" | bc -l)"; }
row "HEIC 12 MP → 1600, ours" "$(cpu heic-ours)" "1.00" "$(quality "$out/heic-ours")"
row "HEIC 12 MP → 1600, vipsthumbnail" "$(cpu heic-vips)" "$(ratio heic-vips heic-ours)" "$(quality "$out/heic-vips")"
row "PNG 12 MP → 1600, ours" "$(cpu png-ours)" "1.00" "$(quality "$out/png-ours")"
row "PNG 12 MP → 1600, vipsthumbnail" "$(cpu png-vips)" "$(ratio png-vips png-ours)" "$(quality "$out/png-vips")"
row "JPEG → 1600, plain" "$(cpu jpeg-plain)" "1.00" "- | -"
separate=$(echo "$(cpu jpeg-plain) + $(cpu jpeg-800) + $(cpu jpeg-400)" | bc -l)
row "JPEG → 1600 + 800 + 400, three runs" "$separate" \
    "$(printf '%.2f' "$(echo "$separate / $(cpu jpeg-plain)" | bc -l)")" "- | -"
row "JPEG → 1600 + 800 + 400, --also (one decode)" "$(cpu jpeg-also)" \
    "$(ratio jpeg-also jpeg-plain)" "- | -"
row "JPEG → 1600, --max-bytes 150K" "$(cpu jpeg-max-bytes)" "$(ratio jpeg-max-bytes jpeg-plain)" "- | -"
row "JPEG → 1600, --format webp" "$(cpu jpeg-webp)" "$(ratio jpeg-webp jpeg-plain)" "- | -"
row "JPEG → 1600, --format avif" "$(cpu jpeg-avif)" "$(ratio jpeg-avif jpeg-plain)" "- | -"
