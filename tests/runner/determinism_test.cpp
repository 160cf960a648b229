// Whole-show runs give the same streams every time: the pictures frame by
// frame, the sound, the trace and the console. Two runs in one process also
// show that no state lingers from one machine to the next.
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "runner/core_runner.h"
#include "runner/picture_block.h"

namespace {

// FNV-1a, 64 bits.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

struct Streams : runner::Outputs {
    std::vector<uint64_t> frames; // one hash a frame: pixels, size and colours
    Hash sound;
    uint64_t soundFrames = 0;
    Hash traceHash;
    std::string lastEvent;
    std::string consoleText;

    // Each frame hashes its number, size, width×rows one-byte pixels and the 768-byte palette, so
    // a difference shows up in one particular frame's entry.
    void frame(uint64_t number, const pc::FrameView& view) override {
        Hash h;
        h.add(&number, sizeof number);
        h.add(&view.width, sizeof view.width);
        h.add(&view.rows, sizeof view.rows);
        h.add(view.pixels, size_t{view.width} * view.rows);
        h.add(view.dac768, 768);
        frames.push_back(h.value);
    }
    void audio(const int16_t* samples, size_t count) override {
        // Each counted unit is four bytes, two 16-bit values; soundFrames keeps the count apart
        // from the hashed content.
        sound.add(samples, count * 4);
        soundFrames += count;
    }
    void console(const char* text, size_t length) override { consoleText.append(text, length); }
    void trace(uint64_t frame, const char* name, const pc::TraceField* fields,
               size_t count) override {
        traceHash.add(&frame, sizeof frame);
        // Names, keys and texts are hashed with their terminating zero, so neighbouring strings
        // cannot run together: "ab" then "c" hashes differently from "a" then "bc".
        traceHash.add(name, std::string(name).size() + 1);
        for (size_t i = 0; i < count; ++i) {
            traceHash.add(fields[i].key, std::string(fields[i].key).size() + 1);
            // A field with text contributes its text; otherwise its number.
            if (fields[i].text)
                traceHash.add(fields[i].text, std::string(fields[i].text).size() + 1);
            else
                traceHash.add(&fields[i].number, sizeof fields[i].number);
        }
        // Only the last event name is kept, to check that the run ended with "exit".
        lastEvent = name;
    }
};

struct Case {
    const char* name;
    bool card;
    std::vector<runner::KeyAtFrame> keys;
};

// Builds a new CoreRunner and outputs for each call, so the two runs of a case share no machine
// state; the card is configured at base 0x220 only when the case asks for it.
Streams runWholeShow(const Case& c) {
    runner::RunConfig config;
    if (c.card) config.gusBase = 0x220;
    config.keys = c.keys;
    config.pictureBlock = runner::packedPictureBlock();
    config.stopAfter = 20000; // a bound far beyond the show's own end
    Streams streams;
    runner::CoreRunner core(config, streams);
    // run() must return 0 for the show to count as ended normally.
    EXPECT_EQ(core.run(), 0);
    return streams;
}

TEST(Determinism, RepeatedWholeShowRunsGiveTheSameStreams) {
    const Case cases[] = {
        {"with the card", true, {}},
        {"without a card", false, {}},
        {"with keys", true, {{900, 0x01}, {901, 0x81}, {1500, 0x39}, {2000, 0x01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Streams first = runWholeShow(c);
        const Streams second = runWholeShow(c);
        // More than 100 frames shows the show really ran before the streams are compared.
        ASSERT_GT(first.frames.size(), 100u);
        EXPECT_EQ(first.lastEvent, "exit");
        ASSERT_EQ(first.frames.size(), second.frames.size());
        // Frames are compared one at a time so a failure names the first differing frame, counted
        // from 1.
        for (size_t i = 0; i < first.frames.size(); ++i)
            ASSERT_EQ(first.frames[i], second.frames[i]) << "frame " << i + 1;
        EXPECT_EQ(first.soundFrames, second.soundFrames);
        EXPECT_EQ(first.sound.value, second.sound.value);
        EXPECT_EQ(first.traceHash.value, second.traceHash.value);
        EXPECT_EQ(first.consoleText, second.consoleText);
    }
}

// The show's output, pinned: any change to a frame, a sample, a trace event or
// the console is a conscious one, made by updating these numbers with it.
TEST(Determinism, WholeShowOutputIsPinned) {
    struct Pinned {
        const char* name;
        bool card;
        size_t frames;
        uint64_t pictures, sound, trace, console;
    };
    const Pinned pinned[] = {
        {"with the card", true, 15741, 0xd68feafce990d1feull, 0xadbbf57c9f3099f8ull,
         0x9f8e2fd3ebc16c39ull, 0x09b8b3609985639eull},
        {"without a card", false, 15741, 0xa6be65efaa1ad0faull, 0xa9b7f4c1217beca5ull,
         0x0f624b7979a18b95ull, 0xcbf29ce484222325ull},
    };
    for (const Pinned& p : pinned) {
        SCOPED_TRACE(p.name);
        const Streams s = runWholeShow({p.name, p.card, {}});
        Hash pictures;
        // The per-frame hashes are hashed once more into the single pinned number.
        pictures.add(s.frames.data(), s.frames.size() * sizeof s.frames[0]);
        Hash console;
        console.add(s.consoleText.data(), s.consoleText.size());
        // The actual values are printed in the form of a pinned row, so an intended change can be
        // copied into the table as is.
        char actual[160];
        std::snprintf(actual, sizeof actual,
                      "now {%zu, 0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull}",
                      s.frames.size(), (unsigned long long)pictures.value,
                      (unsigned long long)s.sound.value, (unsigned long long)s.traceHash.value,
                      (unsigned long long)console.value);
        SCOPED_TRACE(actual);
        EXPECT_EQ(s.frames.size(), p.frames);
        EXPECT_EQ(pictures.value, p.pictures);
        EXPECT_EQ(s.sound.value, p.sound);
        EXPECT_EQ(s.traceHash.value, p.trace);
        EXPECT_EQ(console.value, p.console);
    }
}

} // namespace
