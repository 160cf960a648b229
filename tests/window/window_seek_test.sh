#!/usr/bin/env bash
# The viewer's controls in a real window on a virtual X display. Paused, the
# window holds its frame (two F12s save the same frame); -> and <- step one
# frame either way; Up jumps 10 s; Esc while paused ends the opening (the show
# moves on by the one frame that carries the key) and the title's length
# shrinks to the shorter show; a click on the seek bar goes to the frame under
# the pointer, the Esc replayed; the title says where the show is. Every frame
# saved equals the headless render of that frame, so no seek bar ever gets
# into one. Then: while files are written, steps and seeks are off, and a
# pause leaves the files as a straight run writes them; --scale 2; a stop
# signal while paused.
# Exit code 77 (skip) only when the X tools are not installed.
set -euo pipefail

source "$(dirname "$0")/on_display.sh"
on_display "$1" "${2:-}" xdotool import convert

fail() {
    echo "FAIL: $*"
    echo "--- title"
    xdotool getwindowname "$window" 2>/dev/null || true
    echo "--- stderr"
    cat err.txt
    exit 1
}

key() { xdotool windowfocus --sync "$window" key "$@"; }
# F12, then the name of the file it saved.
shoot() {
    local before
    before=$(ls sarvok-frame-*.png 2>/dev/null | wc -l)
    key F12
    for _ in $(seq 50); do
        [ "$(ls sarvok-frame-*.png 2>/dev/null | wc -l)" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(ls sarvok-frame-*.png 2>/dev/null | wc -l)" -gt "$before" ] || fail "F12 saved nothing within 5 s"
    ls -t sarvok-frame-*.png | head -n1
}
frame_of() { echo "$1" | sed 's/^sarvok-frame-0*\([0-9]*\).*/\1/'; }
# The headless render of frame N must equal the window's PNG of it.
same_as_headless() {
    local png=$1 n
    n=$(frame_of "$png")
    "$binary" --headless "${card[@]}" "${keys[@]}" --start-at "$n" --stop-after "$n" \
        --screenshot "$n:ref$n.png" >/dev/null
    cmp -s "$png" "ref$n.png" || fail "the window's frame $n differs from the headless render of it"
}
with_commas() { echo "$1" | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta'; }
wait_title() { # REGEX: the title matches within 5 s
    for _ in $(seq 50); do
        xdotool getwindowname "$window" | grep -qE "$1" && return 0
        sleep 0.1
    done
    fail "the title is not like $1"
}

SDL_AUDIODRIVER=dummy "$binary" >out.txt 2>err.txt &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^sarvok( |$)' | head -n1) || true
[ -n "$window" ] || fail "no window titled sarvok within 20 s"
card=()
grep -q "no live sound" err.txt && card=(--no-sound)
keys=()
sleep 1

key space
sleep 0.3
held=$(shoot)
sleep 0.7
again=$(shoot)
[ "$(frame_of "$held")" = "$(frame_of "$again")" ] ||
    fail "paused, F12 saved frame $(frame_of "$held") and then $(frame_of "$again")"
cmp -s "$held" "$again" || fail "paused, the two saves of frame $(frame_of "$held") differ"
n=$(frame_of "$held")
wait_title "^sarvok — [0-9]{2}:[0-9]{2} / 04:24 — frame $(with_commas "$n") — paused$"
same_as_headless "$held"
echo "paused on frame $n: $(xdotool getwindowname "$window")"

key Right
next=$(shoot)
[ "$(frame_of "$next")" = $((n + 1)) ] || fail "-> from frame $n saved frame $(frame_of "$next")"
same_as_headless "$next"
key Left Left
back=$(shoot)
[ "$(frame_of "$back")" = $((n - 1)) ] || fail "<- twice from frame $((n + 1)) saved frame $(frame_of "$back")"
same_as_headless "$back"
echo "-> and <- step one frame: $((n + 1)), then $((n - 1))"

# Up three times: 30 s on, into the opening's loop, still paused.
key Up Up Up
sleep 0.5
jumped=$(shoot)
j=$(frame_of "$jumped")
[ "$j" = $((n - 1 + 3 * 597)) ] || fail "up three times from frame $((n - 1)) went to frame $j"
same_as_headless "$jumped"
# Esc there: the opening ends with the next frame; the report's 11,942 frames follow.
key Escape
last=$((j + 1 + 11942))
length=$(awk -v f=$last 'BEGIN { s = int((f * 2108 + 125874) / 125875); printf "%02d:%02d", s / 60, s % 60 }')
wait_title "^sarvok — [0-9:]{5} / $length — frame $(with_commas $((j + 1))) — paused$"
[ "$(frame_of "$(shoot)")" = $((j + 1)) ] || fail "Esc while paused did not move the show by one frame"
keys=(--key "$((j + 1)):esc" --key "$((j + 2)):esc-release")
echo "Esc at frame $((j + 1)): the show is $length long"

# Three quarters along the bar at the bottom of the 960 x 612 window.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 960 ] && [ "$HEIGHT" = 612 ] || fail "the window is ${WIDTH}x$HEIGHT, expected 960x612"
xdotool mousemove --window "$window" 720 598 click 1
sleep 0.3
clicked=$(shoot)
c=$(frame_of "$clicked")
[ "$c" -ge $((last * 73 / 100)) ] && [ "$c" -le $((last * 77 / 100)) ] ||
    fail "a click at 3/4 of the seek bar went to frame $c of $last"
same_as_headless "$clicked"
wait_title "^sarvok — [0-9:]{5} / $length — frame $(with_commas "$c") — paused$"
# The bar is on the screen meanwhile: the position's white mark at the pointer.
import -window "$window" window.png
[ "$(convert window.png -crop 1x1+720+598 -format '%[hex:p{0,0}]' info:)" = FFFFFF ] ||
    fail "no white position mark on the seek bar under the pointer"
echo "a click on the seek bar went to frame $c: $(xdotool getwindowname "$window")"

key space
sleep 1
moved=$(shoot)
[ "$(frame_of "$moved")" -gt "$c" ] || fail "Space did not resume the show (frame $(frame_of "$moved"))"
key Escape
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the show still runs 10 s after ESC in the report"
code=0
wait "$pid" || code=$?
pid=""
[ "$code" = 0 ] || fail "the show ended with exit code $code"

# Writing files: pause works, steps and seeks do not, and the files are a straight run's.
rm -f sarvok-frame-*.png
stop=1200
SDL_AUDIODRIVER=dummy "$binary" --stop-after $stop --wav show.wav --trace show.jsonl >out.txt 2>err.txt &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^sarvok( |$)' | head -n1) || true
[ -n "$window" ] || fail "no window titled sarvok within 20 s (writing files)"
key space
wait_title " — paused — writing files: no seeking$"
held=$(shoot)
key Right Left Up Home
xdotool mousemove --window "$window" 720 598 click 1
sleep 0.5
still=$(shoot)
[ "$(frame_of "$still")" = "$(frame_of "$held")" ] ||
    fail "writing files, the keys and the seek bar moved frame $(frame_of "$held") to $(frame_of "$still")"
sleep 1
key space
for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the show still runs 30 s after it resumed, with --stop-after $stop"
code=0
wait "$pid" || code=$?
pid=""
[ "$code" = 0 ] || fail "the show writing files ended with exit code $code"
"$binary" --headless "${card[@]}" --stop-after $stop --wav ref.wav --trace ref.jsonl >/dev/null
cmp -s show.wav ref.wav || fail "after a pause, the WAV differs from a straight run's"
cmp -s show.jsonl ref.jsonl || fail "after a pause, the trace differs from a straight run's"

# --scale 2 opens the window at twice the show's size. A stop signal while
# paused ends the show as it does while it plays (SIGINT would be ignored: a
# background job of a script starts with it ignored).
SDL_AUDIODRIVER=dummy "$binary" --scale 2 >out.txt 2>err.txt &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^sarvok( |$)' | head -n1) || true
[ -n "$window" ] || fail "no window titled sarvok within 20 s (--scale 2)"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 408 ] || fail "--scale 2: the window is ${WIDTH}x$HEIGHT, expected 640x408"
key space
wait_title " — paused$"
kill -TERM "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "paused, the show still runs 5 s after SIGTERM"
code=0
wait "$pid" || code=$?
pid=""
[ "$code" = 143 ] || fail "SIGTERM while paused ended the show with exit code $code, expected 143"
echo "PASS: pause, steps, jumps, Esc and the seek bar in the window; files unchanged by a pause"
