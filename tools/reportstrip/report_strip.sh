#!/usr/bin/env bash
# Draws docs/report-scene.png: report-scene screenshots taken by a headless
# run of the show, at twice their size, with captions.
#
#     tools/reportstrip/report_strip.sh SARVOK_BINARY OUT.png
#
# Needs ImageMagick (montage), which scripts/install-deps test installs.
set -euo pipefail
sarvok=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Frames of the report scene (1 = its first frame) and what they show.
frames=(2835 4900 7990 11880)
captions=(
  "the camp half faded out"
  "a picture with its text"
  "four rows of text, typing"
  "the closing fade"
)

# The report scene's frame m is the show's frame 3799 + m.
base=3799

shots=()
for i in "${!frames[@]}"; do
  shots+=(--screenshot "$((base + frames[i])):$work/$i.png")
done
"$sarvok" --headless --no-sound "${shots[@]}" >/dev/null

tiles=()
for i in "${!frames[@]}"; do
  convert "$work/$i.png" -filter point -resize 200% "$work/big$i.png"
  tiles+=(-label "report frame ${frames[i]}: ${captions[i]}" "$work/big$i.png")
done
montage "${tiles[@]}" -tile 2x -geometry +8+8 -background '#202020' -fill '#d0d0d0' \
  -font DejaVu-Sans -pointsize 16 "$out"
echo "wrote $out"
