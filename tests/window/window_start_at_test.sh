#!/usr/bin/env bash
# --start-at in a window: the window opens on frame N (F12 at once saves a
# frame from N on, equal to the headless render of that frame), and the show
# plays on from there until ESC ends the report.
# Exit code 77 (skip) only when the X tools are not installed.
set -euo pipefail

source "$(dirname "$0")/on_display.sh"
on_display "$1" "${2:-}" xdotool

fail() {
    echo "FAIL: $*"
    echo "--- stderr"
    cat err.txt
    exit 1
}

start=9000
SDL_AUDIODRIVER=dummy "$binary" --start-at $start >out.txt 2>err.txt &
pid=$!
opened=$(date +%s.%N)
window=$(timeout 20 xdotool search --sync --name '^sarvok( |$)' | head -n1) || true
[ -n "$window" ] || fail "no window titled sarvok within 20 s"
xdotool windowfocus --sync "$window" key F12
for _ in $(seq 50); do
    ls sarvok-frame-*.png >/dev/null 2>&1 && break
    sleep 0.1
done
shot=$(ls sarvok-frame-*.png 2>/dev/null | head -n1)
[ -n "$shot" ] || fail "F12 saved no sarvok-frame-N.png within 5 s"
frame=$((10#$(echo "$shot" | tr -dc 0-9)))
# About 60 frames a second since the window was asked for, and slack for a busy host.
latest=$(awk -v a="$opened" -v b="$(date +%s.%N)" -v s=$start 'BEGIN { printf "%d", s + (b - a) * 72 + 36 }')
[ "$frame" -ge $start ] && [ "$frame" -le "$latest" ] ||
    fail "F12 saved frame $frame; the window should have opened on $start (latest $latest by now)"
# Rendered as the window ran: with the card, unless the window found no sound device.
card=()
grep -q "no sound" err.txt && card=(--no-sound)
"$binary" --headless "${card[@]}" --start-at "$frame" --stop-after "$frame" --screenshot "$frame:ref.png" >/dev/null
cmp -s "$shot" ref.png || fail "the window's frame $frame differs from the headless render of it"

xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the show still runs 10 s after ESC"
code=0
wait "$pid" || code=$?
pid=""
[ "$code" = 0 ] || fail "the show ended with exit code $code"
echo "PASS: the window opened on frame $start (F12 saved frame $frame)"
