#!/usr/bin/env bash
# Plays the show in a real window on a virtual X display. The window has to
# show the show's own pixels: a screenshot, scaled back down, must equal a
# headless render of a frame from about the time it was taken, at 3x and again
# letterboxed after a resize. F12 must save the frame as an indexed PNG and
# say where. Two ESCs must then end the show with code 0.
# Exit code 77 (skip) only when the X tools are not installed.
set -euo pipefail

source "$(dirname "$0")/on_display.sh"
on_display "$1" "${2:-}" xdotool import convert identify

fail() {
    echo "FAIL: $*"
    echo "--- stdout"
    cat out.txt
    echo "--- stderr"
    cat err.txt
    echo "--- trace"
    cat trace.jsonl 2>/dev/null || true
    exit 1
}
now() { date +%s.%N; }
# Frames the show can draw in T seconds: its 60 Hz-odd rate, rounded up, and
# half a second more for a busy host.
frames_in() { awk -v t="$1" 'BEGIN { printf "%d", t * 72 + 36 }'; }

# A trace file appears only once complete; a pipe is written as the show goes.
mkfifo trace.pipe
cat trace.pipe >trace.jsonl &
SDL_AUDIODRIVER=dummy "$binary" --no-sound --trace trace.pipe >out.txt 2>err.txt &
pid=$!

window=$(timeout 20 xdotool search --sync --name '^sarvok( |$)' | head -n1) || true
[ -n "$window" ] || fail "no window titled sarvok within 20 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 612 ] ||
    fail "the window is ${WIDTH}x$HEIGHT, expected 960x612 (320x204 at 3x)"

# The opening's set-up (882 frames, about 15 s) does not look at the keyboard:
# wait for the scene's loop, whose first frame prints the first credits block.
for _ in $(seq 400); do
    grep -q '"event":"credits_block"' trace.jsonl 2>/dev/null && break
    sleep 0.1
done
grep -q '"event":"credits_block"' trace.jsonl || fail "the opening scene's loop did not start within 40 s"
sleep 0.5
shot_start=$(now)
import -window "$window" shot.png
xdotool windowsize --sync "$window" 1000 700
sleep 0.5
boxed_start=$(now)
import -window "$window" letterboxed.png
xdotool windowfocus --sync "$window" key F12
for _ in $(seq 50); do
    ls sarvok-frame-*.png >/dev/null 2>&1 && break
    sleep 0.1
done
f12_png=$(ls sarvok-frame-*.png 2>/dev/null | head -n1)
[ -n "$f12_png" ] || fail "F12 saved no sarvok-frame-N.png within 5 s"
grep -q "saved to $work/$f12_png" err.txt || fail "F12 did not say where $f12_png went"
[ "$(identify -format '%wx%h %[png:IHDR.color-type-orig]' "$f12_png")" = "320x204 3" ] ||
    fail "$f12_png is not a 320x204 indexed picture: $(identify "$f12_png")"
xdotool windowfocus --sync "$window" key Escape
esc_sent=$(now)
sleep 0.5
# On a busy host the first ESC's release can come a frame after its press; the
# report then sees ESC still held and ends at once, window and all.
xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the show still runs 10 s after the second ESC"
code=0
wait "$pid" || code=$?
pid=""
[ "$code" = 0 ] || fail "the show ended with exit code $code"
grep -q '"event":"report_end","by":"esc"' trace.jsonl || fail "the second ESC did not end the report"

esc_frame=$(sed -n 's/^{"frame":\([0-9]*\),"event":"opening_end","by":"esc"}$/\1/p' trace.jsonl)
[ -n "$esc_frame" ] || fail "the first ESC did not end the opening"

# The frames before the ESC rendered headless: number, signature, colour count.
args=()
for ((f = 1; f < esc_frame; f++)); do args+=(--screenshot "$f:ref$f.png"); done
"$binary" --headless --no-sound --stop-after "$esc_frame" "${args[@]}" >/dev/null
identify -format '%t %# %k\n' ref*.png | sed 's/^ref//' | sort -n >refs.txt

# check NAME PNG START [CONVERT-ARGS...]: the picture (cut out by the convert
# arguments, then one pixel of each 3x3 block) equals a frame the show drew no
# earlier than the ESC's frame less the frames since START.
check() {
    local name=$1 png=$2 start=$3
    local oldest sig colours latest
    oldest=$((esc_frame - $(frames_in "$(awk -v a="$esc_sent" -v b="$start" 'BEGIN { print a - b }')")))
    sig=$(convert "$png" "${@:4}" -sample 320x204 -format '%#' info:)
    colours=$(convert "$png" "${@:4}" -format '%k' info:)
    if [ "$colours" = 1 ] && awk -v o="$oldest" '$1 >= o && $3 == 1 { exit 1 }' refs.txt; then
        fail "$name: the window is one colour while the show drew frames $oldest to $((esc_frame - 1))"
    fi
    latest=$(awk -v s="$sig" '$2 == s { f = $1 } END { print f }' refs.txt)
    [ -n "$latest" ] || fail "$name: the window shows no frame the show drew (1 to $((esc_frame - 1)))"
    [ "$latest" -ge "$oldest" ] || fail "$name: the window shows frame $latest, older than $oldest"
    echo "$name: frame $latest of the show ($colours colours)"
}

check "960x612" shot.png "$shot_start"
# 1000x700 fits 3x with 20 and 44 pixels of black at the sides.
check "1000x700" letterboxed.png "$boxed_start" -crop 960x612+20+44 +repage
bars=$(convert letterboxed.png -fill black -draw 'rectangle 20,44 979,655' -format '%[max]' info:)
[ "$bars" = 0 ] || fail "1000x700: the bars around the picture are not black"
echo "PASS: the window shows the show; ESC twice ends it with code 0"
