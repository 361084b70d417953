#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmark corpus in bench/corpus/ (not committed) from real
# photographs in Debian's plasma-workspace-wallpapers package:
#   - the 2560x1600 camera photos (most carry EXIF) and the 5120x2880 images, as shipped;
#   - a few re-encoded as baseline 4:2:0, the way cameras write them;
#   - a few enlarged with a careful filter to about 24 megapixels, for scale.
# Needs apt-get (download only, no root) and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
out=${1:-corpus}

# ImageMagick by its full path: another "convert" earlier on the PATH must not
# stand in for it.
magick=/usr/bin/convert
"$magick" -version 2>/dev/null | grep -q ImageMagick ||
    { echo "ImageMagick is needed: apt-get install imagemagick" >&2; exit 1; }

work=$(mktemp -d)
chmod 777 "$work" # apt-get downloads as the _apt user where it can
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download plasma-workspace-wallpapers >/dev/null)
dpkg-deb -x "$work"/plasma-workspace-wallpapers_*.deb "$work/x"

mkdir -p "$out"
find "$work/x/usr/share/wallpapers" \( -name 2560x1600.jpg -o -name 5120x2880.jpg \) -type f |
    sort | while read -r f; do
        name=$(echo "$f" | sed -E 's#.*/wallpapers/([^/]+)/contents/([^/]+)/([0-9x]+)\.jpg#\1_\2_\3#')
        cp "$f" "$out/${name/_images_/_}.jpg"
    done

# Camera-style baseline 4:2:0 versions of a few progressive or 4:4:4 photos.
for n in Autumn ColdRipple Kite summer_1am; do
    src="$out/${n}_2560x1600.jpg"
    [ -f "$src" ] && "$magick" -quiet "$src" -interlace none -sampling-factor 2x2 -quality 92 \
        "$out/${n}_2560x1600_baseline420.jpg"
done

# About 24 megapixels in each photo's own aspect (16:10): 6200x3875.
for n in FallenLeaf Kite Path; do
    src="$out/${n}_2560x1600.jpg"
    [ -f "$src" ] && "$magick" -quiet "$src" -filter Lanczos -resize 6200x3875 -interlace none \
        -sampling-factor 2x2 -quality 92 "$out/${n}_6200x3875_24mp.jpg"
done

ls "$out" | wc -l | xargs echo "photos in $out:"
