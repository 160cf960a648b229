#!/usr/bin/env bash
# Renders the opening scene headless at a few telling frames and lays them out,
# labelled and at 2x, in one picture: docs/opening-strip.png by default.
# Usage: tools/screenshots/opening_strip.sh path/to/sarvok [out.png]
set -euo pipefail

binary=$(realpath "$1")
out=$(realpath -m "${2:-$(dirname "$0")/../../docs/opening-strip.png}")
for tool in convert montage; do
    command -v "$tool" >/dev/null || { echo "opening_strip: $tool missing (ImageMagick; scripts/install-deps test installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Show frame = 882 (the set-up) + the opening loop's frame.
shots=(
    "946:the title after its slide, sparkles, first credits"
    "1482:ground and gunner faded in"
    "1985:the walking machine under fire"
    "2095:the machine blown up"
    "2540:the flying probe bobs in"
    "2613:the gunner's end"
    "3650:the second machine crosses"
    "3740:the closing fade"
)

args=()
last=0
for shot in "${shots[@]}"; do
    frame=${shot%%:*}
    args+=(--screenshot "$frame:$work/$frame.png")
    [ "$frame" -gt "$last" ] && last=$frame
done
echo "opening_strip: rendering frames up to $last"
"$binary" --headless --no-sound --stop-after "$last" "${args[@]}" >/dev/null

tiles=()
for shot in "${shots[@]}"; do
    frame=${shot%%:*}
    caption=${shot#*:}
    convert "$work/$frame.png" -scale 200% -background '#202020' -fill '#e0e0e0' \
        -font DejaVu-Sans -pointsize 18 label:"frame $frame: $caption" -gravity center \
        -append "$work/tile-$frame.png"
    tiles+=("$work/tile-$frame.png")
done
montage "${tiles[@]}" -tile 2x -geometry +8+8 -background '#202020' "$out"
echo "opening_strip: wrote $out"
