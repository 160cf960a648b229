#!/usr/bin/env bash
# The display goes away under a running window: the X server kills the
# window (as xkill does), another client destroys it, or the server ends.
# The show must end through its shutdown: the one line naming what happened,
# exit code 1, and outputs finished (the WAV equal to a headless run stopped
# at the same frame, the trace ending in its exit event, a recording that
# plays), with no temporary file left behind.
# Exit code 77 (skip) only when the X tools are not installed.
set -euo pipefail

binary=$(realpath "$1")
for tool in Xvfb xdotool ffmpeg ffprobe; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
pid=""
xvfb=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null;
      rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $*"
    for f in *.out *.err *.jsonl; do
        echo "--- $f"
        cat "$f"
    done
    ls -A
    exit 1
}

# A display of our own, to end it at will.
start_display() {
    rm -f display.txt
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>>xvfb.log &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s display.txt ] && break
        sleep 0.1
    done
    [ -s display.txt ] || fail "Xvfb did not start"
    export DISPLAY=":$(cat display.txt)"
}

for how in windowkill windowclose server-ends; do
    start_display
    SDL_AUDIODRIVER=dummy "$binary" --trace "$how.jsonl" --wav "$how.wav" \
        --record "$how.mkv" --record-scale 1 >"$how.out" 2>"$how.err" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --name '^sarvok( |$)' | head -n1) || true
    [ -n "$window" ] || fail "$how: no window titled sarvok within 20 s"
    # Two seconds of sound in the temporary WAV: well into the show.
    for _ in $(seq 100); do
        [ "$(cat .$how.wav.* 2>/dev/null | wc -c)" -ge 350000 ] && break
        sleep 0.1
    done
    case $how in
        windowkill) xdotool windowkill "$window" ;;
        windowclose) xdotool windowclose "$window" ;;
        server-ends) kill "$xvfb" ;;
    esac
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "$how: the show still runs 10 s after losing its display"
    code=0
    wait "$pid" || code=$?
    pid=""
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""

    [ "$code" = 1 ] || fail "$how: exit code $code, expected 1"
    [ "$(wc -l <"$how.err")" = 1 ] || fail "$how: more than one line on standard error"
    frame=$(sed -n 's/^sarvok: .*; the show ended after frame \([0-9]*\), and the files hold it up to there$/\1/p' "$how.err")
    [ -n "$frame" ] || fail "$how: standard error does not say where the show ended"
    [ "$(tail -n1 "$how.jsonl")" = "{\"frame\":$frame,\"event\":\"exit\",\"code\":1}" ] ||
        fail "$how: the trace does not end in the exit event at frame $frame"
    "$binary" --headless --stop-after "$frame" --wav "ref-$how.wav" >/dev/null
    cmp -s "$how.wav" "ref-$how.wav" || fail "$how: the WAV is not the show's sound up to frame $frame"
    recorded=$(ffprobe -v error -count_packets -select_streams v:0 \
        -show_entries stream=nb_read_packets -of csv=p=0 "$how.mkv") ||
        fail "$how: the recording does not open"
    [ "$recorded" -ge 60 ] || fail "$how: the recording holds $recorded frames"
    left=$(ls -A | grep -v -E '^(ref-)?[a-z-]+\.(jsonl|wav|mkv|out|err)$|^display\.txt$|^xvfb\.log$' || true)
    [ -z "$left" ] || fail "$how: left behind: $left"
    echo "$how: $(cat "$how.err")"
done
# The server ends at moments around the window's opening, while its renderer
# is being made: whichever way the program ends then (recording instead, the
# outputs finished, or Xlib or the GL driver ending it), it leaves no
# temporary file, and the outputs are either all there or none is.
rm -f ./*.jsonl ./*.wav ./*.mkv
for delay in 0.05 0.15 0.2 0.25 0.3 0.4; do
    start_display
    SDL_AUDIODRIVER=dummy "$binary" --stop-after 600 --trace early.jsonl --wav early.wav \
        --record early.mkv --record-scale 1 >early.out 2>early.err &
    pid=$!
    sleep "$delay"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
    code=0
    timeout 30 tail --pid="$pid" -f /dev/null || fail "ended at $delay s: the show did not end"
    wait "$pid" || code=$?
    pid=""
    left=$(ls -A | grep -v -E '^(ref-)?[a-z-]+\.(jsonl|wav|mkv|out|err)$|^display\.txt$|^xvfb\.log$' || true)
    [ -z "$left" ] || fail "ended at $delay s (exit code $code): left behind: $left"
    kept=0
    for file in early.jsonl early.wav early.mkv; do
        [ ! -e "$file" ] || kept=$((kept + 1))
    done
    [ "$kept" = 0 ] || [ "$kept" = 3 ] || fail "ended at $delay s: $kept of the 3 outputs kept"
    echo "server ended at $delay s: exit code $code, $kept outputs kept"
    rm -f early.*
done
echo "PASS: a lost display ends the show through its shutdown"
