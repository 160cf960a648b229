#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "window/live_sound.h"

namespace {

// A loud square wave, numbered so that what comes out can be traced back:
// frame i holds +/-(10,000 + i) on the left and the same negated on the right.
std::vector<int16_t> numbered(size_t first, size_t count) {
    std::vector<int16_t> frames;
    for (size_t i = first; i < first + count; ++i) {
        const int16_t v = static_cast<int16_t>((i % 2 ? -1 : 1) * (10000 + int(i % 20000)));
        frames.push_back(v);
        frames.push_back(static_cast<int16_t>(-v));
    }
    return frames;
}

std::vector<int16_t> play(host::LiveSound& sound, size_t count) {
    std::vector<int16_t> out(2 * count, 12345);
    sound.fill(out.data(), count);
    return out;
}

// The largest change of level from one output frame's envelope to the next:
// a click is a jump, a fade moves by a small step.
int largestEnvelopeStep(const std::vector<int16_t>& out) {
    int largest = 0;
    for (size_t i = 2; i < out.size(); i += 2)
        largest = std::max(largest, std::abs(std::abs(out[i]) - std::abs(out[i - 2])));
    return largest;
}

constexpr int kFadeFrames = 256; // 5.8 ms

TEST(LiveSound, PauseFadesOutWithinMillisecondsAndResumesWhereItStopped) {
    host::LiveSound sound(44100);
    const auto in = numbered(0, 4000);
    sound.write(in.data(), 4000);
    play(sound, 1000); // past the fade-in at the start
    sound.setPaused(true);
    const auto fading = play(sound, 1000);
    EXPECT_LE(largestEnvelopeStep(fading), 400) << "no click";
    for (size_t i = 2 * kFadeFrames; i < fading.size(); ++i)
        ASSERT_EQ(fading[i], 0) << "silent from " << kFadeFrames << " frames on, frame " << i / 2;
    const size_t kept = sound.queued();
    EXPECT_EQ(kept, 3000u - kFadeFrames + 1) << "the rest is kept for later";
    play(sound, 5000);
    EXPECT_EQ(sound.queued(), kept) << "nothing is used up while paused";
    sound.setPaused(false);
    const auto resumed = play(sound, 1000);
    EXPECT_LE(largestEnvelopeStep(resumed), 400) << "no click";
    // Once faded in, the sound goes on at full level from the frame after the last one played.
    const size_t next = 4000 - kept;
    for (size_t i = kFadeFrames; i < 1000; ++i)
        ASSERT_EQ(resumed[2 * i], in[2 * (next + i)]) << "frame " << i;
}

TEST(LiveSound, ACutDropsTheQueueFadingOutWhatPlays) {
    host::LiveSound sound(44100);
    const auto old = numbered(0, 3000);
    sound.write(old.data(), 3000);
    play(sound, 1000);
    sound.cut();
    EXPECT_LE(sound.queued(), size_t{kFadeFrames}) << "only the fade-out is kept";
    const auto fresh = numbered(5000, 2000);
    sound.write(fresh.data(), 2000);
    const auto out = play(sound, 1500);
    EXPECT_LE(largestEnvelopeStep(out), 400) << "no click across the cut";
    // Once faded in, the new sound plays on from its start, at full level.
    const int firstNew = 600 - (std::abs(out[2 * 600]) - 15000);
    EXPECT_GE(firstNew, 0);
    EXPECT_LE(firstNew, kFadeFrames) << "the old sound ends within the fade";
    for (int i = 600; i < 1500; ++i)
        ASSERT_EQ(out[2 * i], fresh[2 * (i - firstNew)]) << "frame " << i;
}

TEST(LiveSound, VolumeAndMuteChangeOnlyWhatIsHeardAndRampToIt) {
    struct Case {
        int volume;
        bool muted;
        int16_t expected; // for a sample of 20,000
    };
    const Case cases[] = {{10, false, 20000}, {5, false, 5000}, {0, false, 0}, {10, true, 0}};
    for (const Case& c : cases) {
        host::LiveSound sound(44100);
        sound.setVolume(c.volume);
        sound.setMuted(c.muted);
        const std::vector<int16_t> in(2 * 2000, 20000);
        sound.write(in.data(), 2000);
        const auto out = play(sound, 2000);
        EXPECT_EQ(out[2 * 1999], c.expected) << "volume " << c.volume << " muted " << c.muted;
        EXPECT_LE(largestEnvelopeStep(out), 400);
        EXPECT_EQ(sound.queued(), 0u) << "muted or not, the sound is used up in time";
    }
    host::LiveSound sound(10);
    sound.setVolume(99);
    EXPECT_EQ(sound.volume(), host::LiveSound::kMaxVolume);
    sound.setVolume(-3);
    EXPECT_EQ(sound.volume(), 0);
}

} // namespace
