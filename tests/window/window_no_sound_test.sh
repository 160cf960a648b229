#!/usr/bin/env bash
# A window without a working sound device plays the same show as with
# speakers: the same WAV, recording and screenshots as a headless run of the
# same frames, the show's own console line as with a card, one line of ours
# on standard error (ALSA's own complaints silenced), and the show kept to
# the clock. Only --no-sound takes the card away.
# Exit code 77 (skip) only when the X tools are not installed.
set -euo pipefail

source "$(dirname "$0")/on_display.sh"
on_display "$1" "${2:-}" ffmpeg sox

fail() {
    echo "FAIL: $*"
    for f in *.out *.err; do
        echo "--- $f"
        cat "$f"
    done
    exit 1
}
audio_md5() { ffmpeg -v error -i "$1" -map 0:a -f md5 -; }

# 240 frames: past the start-up's card check and into the tune's first notes.
frames=240
outputs=(--stop-after "$frames" --wav NAME.wav --screenshot 200:NAME.png --record NAME.mkv)
"$binary" --headless "${outputs[@]//NAME/headless}" >headless.out 2>headless.err ||
    fail "the headless run failed"
grep -q . headless.out || fail "the headless run printed no console line"
show_seconds=$(soxi -D headless.wav)
[ "$(sox headless.wav -n stat 2>&1 | awk '/Maximum amplitude/ { print ($3 > 0.01) }')" = 1 ] ||
    fail "the headless WAV is silent over $frames frames: no reference"

# Each case: a name, then the environment that takes the sound device away.
cases=(
    "none SDL_AUDIODRIVER=none"
    "alsa-without-a-card SDL_AUDIODRIVER=alsa AUDIODEV=hw:sarvok_no_such_card"
)
for entry in "${cases[@]}"; do
    read -r name environment <<<"$entry"
    start=$(date +%s.%N)
    env $environment "$binary" "${outputs[@]//NAME/$name}" >"$name.out" 2>"$name.err" ||
        fail "$name: exit code $?"
    seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
    cmp -s "$name.out" headless.out || fail "$name: the show's console differs from the headless run's"
    [ "$(wc -l <"$name.err")" = 1 ] && grep -q '^sarvok: no live sound (SDL: .*)' "$name.err" ||
        fail "$name: standard error is not the one line saying there is no live sound"
    cmp -s "$name.wav" headless.wav || fail "$name: the WAV differs from the headless run's"
    cmp -s "$name.png" headless.png || fail "$name: the screenshot differs from the headless run's"
    [ "$(audio_md5 "$name.mkv")" = "$(audio_md5 headless.mkv)" ] ||
        fail "$name: the recording's sound differs from the headless run's"
    awk -v s="$seconds" -v t="$show_seconds" 'BEGIN { exit !(s >= t * 0.95) }' ||
        fail "$name: $frames frames ($show_seconds s of the show) took $seconds s: not kept to the clock"
    echo "$name: as with speakers, one line, $seconds s"
done

# --no-sound still takes the card away: the show says so, the WAV is silence.
SDL_AUDIODRIVER=none "$binary" --no-sound --stop-after "$frames" --wav quiet.wav \
    >quiet.out 2>quiet.err || fail "--no-sound: exit code $?"
! cmp -s quiet.out headless.out || fail "--no-sound: the show did not notice the card was gone"
[ ! -s quiet.err ] || fail "--no-sound: something was said on standard error"
[ "$(sox quiet.wav -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')" = 0.000000 ] ||
    fail "--no-sound: the WAV is not silent"
echo "PASS: without a sound device the show is the same, and said so in one line"
