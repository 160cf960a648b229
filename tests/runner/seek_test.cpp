// A run that begins its outputs at frame N, at the start or by a seek while
// the show runs, gives from N on exactly the pictures and the sound of a
// straight run: hashed frame by frame and compared in process.
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

#include "runner/core_runner.h"
#include "runner/picture_block.h"

namespace {

// FNV-1a over 64-bit words: quick enough for every frame of a whole run.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            value = (value ^ word) * 1099511628211ull;
        }
        for (; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

// What the outputs get, by frame: the picture (size, pixels, DAC) and the
// samples made while the frame ran. `between` plays the front after a frame.
struct FrameStreams : runner::Outputs {
    runner::CoreRunner* core = nullptr;
    std::map<uint64_t, Hash> pictures;
    std::map<uint64_t, Hash> sound;
    std::function<void(FrameStreams&)> between;

    void frame(uint64_t number, const pc::FrameView& view) override {
        Hash& h = pictures[number];
        h.add(&view.width, sizeof view.width);
        h.add(&view.rows, sizeof view.rows);
        h.add(view.pixels, size_t{view.width} * view.rows);
        h.add(view.dac768, 768);
    }
    void audio(const int16_t* samples, size_t count) override {
        sound[core->frame()].add(samples, count * 4);
    }
    void console(const char*, size_t) override {}
    void trace(uint64_t, const char*, const pc::TraceField*, size_t) override {}
    bool betweenFrames(pc::Time) override {
        if (between) between(*this);
        return true;
    }
    // Forgets what came before a seek: call it where the seek is asked.
    void seek(uint64_t frame) {
        core->seek(frame);
        pictures.clear();
        sound.clear();
    }
    uint64_t lastFrame() const { return pictures.empty() ? 0 : pictures.rbegin()->first; }
};

struct RunSpec {
    bool card = true;
    std::vector<runner::KeyAtFrame> keys = {};
    uint64_t startAt = 1;
    std::function<void(FrameStreams&)> between = {};
};

FrameStreams run(const RunSpec& r) {
    runner::RunConfig config;
    if (r.card) config.gusBase = 0x220;
    config.keys = r.keys;
    config.startAt = r.startAt;
    config.pictureBlock = runner::packedPictureBlock();
    FrameStreams streams;
    streams.between = r.between;
    runner::CoreRunner core(config, streams);
    streams.core = &core;
    EXPECT_EQ(core.run(), 0);
    streams.core = nullptr;
    return streams;
}

// The first frame from `from` to `to` where the two differ in picture or
// sound (or one has the frame and the other not); 0 when none does.
uint64_t firstDifference(const FrameStreams& a, const FrameStreams& b, uint64_t from, uint64_t to) {
    const auto same = [](const std::map<uint64_t, Hash>& x, const std::map<uint64_t, Hash>& y,
                         uint64_t f) {
        const auto i = x.find(f);
        const auto j = y.find(f);
        if (i == x.end() || j == y.end()) return i == x.end() && j == y.end();
        return i->second.value == j->second.value;
    };
    for (uint64_t f = from; f <= to; ++f)
        if (!same(a.pictures, b.pictures, f) || !same(a.sound, b.sound, f)) return f;
    return 0;
}

void expectSameFrom(const FrameStreams& straight, const FrameStreams& seeked, uint64_t n) {
    ASSERT_FALSE(seeked.pictures.empty());
    EXPECT_EQ(seeked.pictures.begin()->first, n) << "the first frame shown";
    // Frame 1 begins with start-up, whose sound comes before any frame.
    const uint64_t soundFrom = n == 1 ? 0 : n;
    if (!seeked.sound.empty())
        EXPECT_GE(seeked.sound.begin()->first, soundFrom) << "no sound from before it";
    EXPECT_EQ(seeked.lastFrame(), straight.lastFrame());
    EXPECT_EQ(firstDifference(straight, seeked, soundFrom, straight.lastFrame()), 0u);
}

const FrameStreams& straightRun(bool card) {
    static const FrameStreams withCard = run({true});
    static const FrameStreams withoutCard = run({false});
    return card ? withCard : withoutCard;
}

struct SeekCase {
    uint64_t to;
    uint64_t from; // seek at the end of this frame; 0: the run starts at `to`
    bool card;
};

void PrintTo(const SeekCase& c, std::ostream* os) {
    *os << "to " << c.to << (c.from ? " from " + std::to_string(c.from) : " at the start")
        << (c.card ? "" : " without a card");
}

class SeekTest : public ::testing::TestWithParam<SeekCase> {};

TEST_P(SeekTest, FromTheFrameOnEverythingIsTheStraightRuns) {
    const SeekCase c = GetParam();
    RunSpec r{c.card};
    if (c.from == 0) {
        r.startAt = c.to;
    } else {
        r.between = [c, asked = false](FrameStreams& s) mutable {
            if (!asked && s.core->frame() == c.from) {
                asked = true;
                s.seek(c.to);
            }
        };
    }
    expectSameFrom(straightRun(c.card), run(r), c.to);
}

// Start-up's end and the opening's first frame, a frame of the opening, its
// last frame and the report's first, a picture's fade, a report page, the
// show's last frame; backwards, forwards, one step either way.
INSTANTIATE_TEST_SUITE_P(Frames, SeekTest,
                         ::testing::Values(SeekCase{1, 40, true}, SeekCase{882, 0, true},
                                           SeekCase{883, 882, true}, SeekCase{2583, 5000, true},
                                           SeekCase{3799, 3800, true}, SeekCase{3800, 0, true},
                                           SeekCase{4116, 100, false}, SeekCase{9000, 30, true},
                                           SeekCase{15741, 0, true}));

// Esc pressed at 900 ends the opening. A seek to 1000 replays it; a seek back
// to 850 drops it, and the opening plays on.
TEST(SeekKeys, ASeekReplaysLoggedKeysAndABackwardOneDropsThoseAfterIt) {
    const FrameStreams escaped = run({true, {{900, 0x01}, {901, 0x81}}});
    const FrameStreams& plain = straightRun(true);
    ASSERT_LT(escaped.lastFrame(), plain.lastFrame()) << "Esc shortened the show";

    uint64_t segmentEnd = 0;
    FrameStreams afterEsc;
    const FrameStreams seeked = run({true, {}, 1, [&](FrameStreams& s) {
                                         const uint64_t f = s.core->frame();
                                         if (f == 899 && segmentEnd == 0) s.core->pressKey(0x01);
                                         if (f == 900 && segmentEnd == 0) s.core->pressKey(0x81);
                                         if (f == 1200 && segmentEnd == 0) {
                                             segmentEnd = 1;
                                             s.seek(1000);
                                         } else if (f == 1100 && segmentEnd == 1) {
                                             segmentEnd = f;
                                             afterEsc = s;
                                             s.seek(850);
                                             EXPECT_TRUE(s.core->keys().presses().empty());
                                         }
                                     }});
    ASSERT_EQ(segmentEnd, 1100u);
    ASSERT_FALSE(afterEsc.pictures.empty());
    EXPECT_EQ(afterEsc.pictures.begin()->first, 1000u);
    EXPECT_EQ(firstDifference(escaped, afterEsc, 1000, 1100), 0u) << "in the report, as before";
    expectSameFrom(plain, seeked, 850);
}

// Esc twice ends the show early; a seek past its end shows its last frame,
// asked while the show runs or at the start.
TEST(SeekKeys, BeyondTheEndOfAShortenedShowLandsOnItsLastFrame) {
    const std::vector<runner::KeyAtFrame> keys = {
        {900, 0x01}, {901, 0x81}, {950, 0x01}, {951, 0x81}};
    const FrameStreams shortened = run({true, keys});
    const uint64_t last = shortened.lastFrame();
    ASSERT_LT(last, 9000u);
    expectSameFrom(shortened, run({true, keys, 9000}), last);
    expectSameFrom(shortened,
                   run({true, keys, 1,
                        [asked = false](FrameStreams& s) mutable {
                            if (!asked && s.core->frame() == 920) {
                                asked = true;
                                s.seek(9000);
                            }
                        }}),
                   last);
}

} // namespace
