#!/usr/bin/env bash
# What reaches the speakers around a pause, read from SDL's disk audio
# driver: the show's own samples at full volume; a 255-frame linear fade into
# silence (no click) as Space is pressed; silence while paused; a 256-frame
# fade back in; then the show's samples exactly from the frame after the last
# one heard. M mutes the speakers. Neither touches the WAV written meanwhile,
# which equals a headless run's.
# Exit code 77 (skip) only when the tools are not installed.
set -euo pipefail

source "$(dirname "$0")/on_display.sh"
on_display "$1" "${2:-}" xdotool python3

fail() {
    echo "FAIL: $*"
    echo "--- stderr"
    cat err.txt
    exit 1
}
key() { xdotool windowfocus --sync "$window" key "$@"; }

stop=1300
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speakers.raw" \
    "$binary" --stop-after $stop --wav show.wav >out.txt 2>err.txt &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^sarvok( |$)' | head -n1) || true
[ -n "$window" ] || fail "no window titled sarvok within 20 s"
# Into the tune (it starts near frame 240), then pause for a second and a half.
sleep 7
key space
sleep 1.5
key space
sleep 1.5
key m
sleep 1
key m
for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the show still runs 30 s after the keys, with --stop-after $stop"
code=0
wait "$pid" || code=$?
pid=""
[ "$code" = 0 ] || fail "the show ended with exit code $code"

"$binary" --headless --stop-after $stop --wav ref.wav >/dev/null
cmp -s show.wav ref.wav || fail "pause and mute changed the WAV: it differs from a headless run's"

python3 - speakers.raw show.wav <<'PY' || fail "the speakers' sound is not as expected"
import array, sys

def frames(data):
    a = array.array("h")
    a.frombytes(data[: len(data) // 4 * 4])
    return [(a[i], a[i + 1]) for i in range(0, len(a), 2)]

raw_bytes = open(sys.argv[1], "rb").read()
wav_bytes = open(sys.argv[2], "rb").read()[44:]
raw, wav = frames(raw_bytes), frames(wav_bytes)
rate = 44100

def trunc(v, gain):  # as the C++ division: towards zero
    return int(v * gain / 4096)

def silent_runs(least):
    runs, start = [], None
    for i, f in enumerate(raw + [(1, 1)]):
        if f == (0, 0):
            start = i if start is None else start
        else:
            if start is not None and i - start >= least:
                runs.append((start, i))
            start = None
    return runs

first_sound = next(i for i, f in enumerate(raw) if f != (0, 0))
runs = [r for r in silent_runs(rate // 2) if r[0] > first_sound and r[1] < len(raw)]
if len(runs) < 2:
    sys.exit(f"expected a pause and a mute as silences of half a second or more, found {runs}")
gap_start, gap_end = max(runs, key=lambda r: r[1] - r[0])
print(f"paused: {(gap_end - gap_start) / rate:.2f} s of silence at {gap_start / rate:.2f} s")

# Before the pause the speakers get the show's own samples: find them in the WAV.
probe = raw_bytes[4 * (gap_start - 1500) : 4 * (gap_start - 600)]
at = wav_bytes.find(probe)
while at >= 0 and at % 4:
    at = wav_bytes.find(probe, at + 1)
if at < 0:
    sys.exit("the sound before the pause is not the show's own")
p = at // 4 - (gap_start - 1500)  # wav frame = raw frame + p
fade = gap_start - 600
while raw[fade] == wav[fade + p]:
    fade += 1
if fade < gap_start - 300:
    sys.exit(f"the sound left the show's own {gap_start - fade} frames before the silence")
for k in range(255):
    want = tuple(trunc(v, 4096 - 16 * (k + 1)) for v in wav[fade + k + p])
    if raw[fade + k] != want:
        sys.exit(f"fade-out frame {k}: {raw[fade + k]}, expected {want}")
if any(f != (0, 0) for f in raw[fade + 255 : gap_end]):
    sys.exit("sound after the fade-out, while paused")
print(f"faded out over 255 frames ({255 / rate * 1000:.1f} ms) without a step")

# After it: a fade-in of the next frames, then the show's samples go on exactly.
resume = wav_index = fade + 255 + p
for start in range(gap_end - 32, gap_end + 1):
    if raw[start + 256 : start + 1256] == wav[wav_index + 256 : wav_index + 1256]:
        break
else:
    sys.exit("after the pause the speakers do not go on from where they stopped")
for k in range(256):
    want = tuple(trunc(v, 16 * (k + 1)) for v in wav[wav_index + k])
    if raw[start + k] != want:
        sys.exit(f"fade-in frame {k}: {raw[start + k]}, expected {want}")
print("resumed where it stopped, faded in over 256 frames")
PY
echo "PASS: the speakers fade out into a pause and back in where they stopped; the WAV is untouched"
