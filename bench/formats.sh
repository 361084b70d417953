#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line's newer options, on one thread, CPU time (user + system)
# of the least of ROUNDS runs:
#   1. 12-megapixel HEIC and 24-bit PNG photos to 1600 px, against
#      vipsthumbnail on the same files (CPU ratio, and PSNR of each output
#      against a reference made by ImageMagick from the same pixels);
#   2. --max-bytes against the plain run (the search re-encodes only);
#   3. --format webp and avif against JPEG.
#
#   bench/formats.sh [PHOTOS]      (default 8)
#
# Needs a Release build in build/ and the Debian packages libvips-tools,
# libheif-examples (heif-enc) and imagemagick. On a shared machine run it
# under flock -x /tmp/jpegbatch-cpu.lock.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-8}
rounds=${ROUNDS:-3}
program=$(realpath "${JPEGBATCH:-build/jpegbatch}")
magick=/usr/bin/convert-im6.q16
compare=/usr/bin/compare-im6.q16
out=$(realpath -m bench/out-formats)
for tool in vipsthumbnail heif-enc "$magick" "$compare" /usr/bin/time bc; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (see the header of $0)" >&2; exit 1; }
done
export OMP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 LANG=C.UTF-8
rm -rf "$out" && mkdir -p "$out/png" "$out/heic" "$out/jpeg"

# 4000 x 3000 pictures with the detail of a photo: a plasma fractal with
# noise, a different seed each.
for ((i = 0; i < count; ++i)); do
    "$magick" -size 4000x3000 -seed "$i" plasma:fractal -attenuate 0.3 +noise Gaussian \
        "$out/png/p$i.png"
    "$magick" "$out/png/p$i.png" -quality 92 "$out/jpeg/p$i.jpg"
    heif-enc -q 80 -o "$out/heic/p$i.heic" "$out/png/p$i.png" >/dev/null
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
ours() { # NAME INPUT-FOLDER OPTIONS...
    local name=$1 in=$2
    shift 2
    rm -rf "$out/$name" && measure "$name" "$program" --convert --jobs 1 --inputs all \
        --longest 1600 -q 80 "$@" -o "$out/$name" "$in"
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
    ours jpeg-max-bytes "$out/jpeg" --max-bytes 150K
    ours jpeg-webp "$out/jpeg" --format webp
    ours jpeg-avif "$out/jpeg" --format avif
done
awk '{ if (!($1 in best) || $2 < best[$1]) best[$1] = $2; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
     END { for (i = 1; i <= n; ++i) print order[i], best[order[i]] }' "$out/times" >"$out/best"
cpu() { awk -v n="$1" '$1 == n { print $2 }' "$out/best"; }

# PSNR (ImageMagick 6 has no SSIM) of each output against ImageMagick's own 1600 px version of the
# same pixels (Lanczos), averaged over the photos.
psnr() { # OUTPUT-FOLDER NAME-OF-OUTPUT-FOR-INDEX
    local sum=0 i
    for ((i = 0; i < count; ++i)); do
        [ -f "$out/ref$i.png" ] || "$magick" "$out/png/p$i.png" -resize 1600x1600 "$out/ref$i.png"
        local v
        v=$("$compare" -metric PSNR "$out/ref$i.png" "$($2 "$1" "$i")" null: 2>&1 || true)
        sum=$(echo "$sum + $v" | bc -l)
    done
    printf "%.2f" "$(echo "$sum / $count" | bc -l)"
}
oursName() { echo "$1/${2}_p$2.jpg"; }
vipsName() { echo "$1/p$2.jpg"; }

printf '| run | CPU s | ratio | PSNR dB |\n|---|---|---|---|\n'
row() { printf '| %s | %s | %s | %s |\n' "$@"; }
ratio() { printf '%.2f' "$(echo "$(cpu "$1") / $(cpu "$2")" | bc -l)"; }
row "HEIC 12 MP → 1600, ours" "$(cpu heic-ours)" "1.00" "$(psnr "$out/heic-ours" oursName)"
row "HEIC 12 MP → 1600, vipsthumbnail" "$(cpu heic-vips)" "$(ratio heic-vips heic-ours)" "$(psnr "$out/heic-vips" vipsName)"
row "PNG 12 MP → 1600, ours" "$(cpu png-ours)" "1.00" "$(psnr "$out/png-ours" oursName)"
row "PNG 12 MP → 1600, vipsthumbnail" "$(cpu png-vips)" "$(ratio png-vips png-ours)" "$(psnr "$out/png-vips" vipsName)"
row "JPEG → 1600, plain" "$(cpu jpeg-plain)" "1.00" "-"
row "JPEG → 1600, --max-bytes 150K" "$(cpu jpeg-max-bytes)" "$(ratio jpeg-max-bytes jpeg-plain)" "-"
row "JPEG → 1600, --format webp" "$(cpu jpeg-webp)" "$(ratio jpeg-webp jpeg-plain)" "-"
row "JPEG → 1600, --format avif" "$(cpu jpeg-avif)" "$(ratio jpeg-avif jpeg-plain)" "-"
