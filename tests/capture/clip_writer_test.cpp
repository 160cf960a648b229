// The clips to share, read back by libwebp's and FFmpeg's decoders: every
// frame a clip keeps is on show, pixel for pixel, from its own time on.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "capture/clip_writer.h"
#include "runner/colour.h"
#include "support/clip_reader.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DecodedClip;

constexpr host::FrameRate kRate{125875, 2108};

// A frame's start in 1 / units s, the exact period rounded.
int64_t startOf(uint64_t frame, uint64_t units) {
    return int64_t((2 * frame * units * kRate.den + kRate.num) / (2 * kRate.num));
}

struct Picture {
    uint32_t width, rows;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> dac; // 768 6-bit values

    pc::FrameView view() const { return {pixels.data(), width, rows, dac.data()}; }
    // R, G, B of the pixel at (x, y) of the picture scaled by scale.
    const uint8_t* rgbAt(uint32_t x, uint32_t y, uint32_t scale, uint8_t (&out)[3]) const {
        const uint8_t* c = dac.data() + 3 * pixels[size_t(y / scale) * width + x / scale];
        for (int i = 0; i < 3; ++i)
            out[i] = runner::dacTo8Bit(c[i]);
        return out;
    }
};

// Pictures that test what a writer must get right: noise that fills the
// GIF code table many times over, a small change, a palette change alone
// (with two entries of one colour), a change that uses all 256 indices, the
// first palette back, frames held still.
std::vector<Picture> frames() {
    std::mt19937 random(7);
    Picture p{96, 64, std::vector<uint8_t>(96 * 64), std::vector<uint8_t>(768)};
    for (uint8_t& v : p.pixels)
        v = static_cast<uint8_t>(random());
    for (uint8_t& v : p.dac)
        v = static_cast<uint8_t>(random() % 64);
    const std::vector<uint8_t> firstDac = p.dac;
    std::vector<Picture> all;
    const auto hold = [&](int count) { all.insert(all.end(), count, p); };
    hold(2);
    for (uint32_t y = 20; y < 23; ++y)
        for (uint32_t x = 10; x < 15; ++x)
            p.pixels[y * p.width + x] = 7;
    hold(2);
    for (int i = 0; i < 3; ++i)
        p.dac[3 * 40 + i] = static_cast<uint8_t>(63 - p.dac[3 * 40 + i]);
    for (int i = 0; i < 3; ++i)
        p.dac[3 * 41 + i] = p.dac[3 * 42 + i];
    hold(5);
    for (uint32_t y = 30; y < 50; ++y)
        for (uint32_t x = 50; x < 90; ++x)
            p.pixels[y * p.width + x] = static_cast<uint8_t>(x + 40 * y);
    hold(1);
    p.dac = firstDac;
    hold(2);
    p.pixels[5] ^= 1;
    hold(1); // an odd count: the GIF's last frame is a single frame long
    return all;
}

struct Case {
    const char* name;
    uint32_t scale;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name << " at scale " << c.scale;
}

class ClipWriterTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClipWriterTest, EveryKeptFrameIsShownExactlyFromItsOwnTime) {
    const Case c = GetParam();
    const bool gif = std::string(c.name).ends_with(".gif");
    // A folder of its own: other runs of the suite may share the machine.
    std::string made = (fs::temp_directory_path() / "sarvok-clip-writer-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(made.data()));
    const fs::path dir = made;
    const std::string path = (dir / c.name).string();
    const std::vector<Picture> pictures = frames();

    std::string why;
    auto clip = host::ClipWriter::prepare(path, c.scale, why);
    ASSERT_TRUE(clip) << why;
    ASSERT_TRUE(clip->open());
    for (const Picture& p : pictures)
        clip->addFrame(p.view(), kRate);
    ASSERT_TRUE(clip->finish() && clip->file().commit()) << clip->file().failure();
    DecodedClip decoded;
    ASSERT_TRUE(testing_support::readClip(path, decoded));
    fs::remove_all(dir);

    EXPECT_EQ(decoded.width, int(96 * c.scale));
    EXPECT_EQ(decoded.height, int(64 * c.scale));
    // A GIF keeps every other frame; a frame like the one before is not
    // stored again, the one on show lasts longer instead.
    const uint64_t unit = gif ? 100 : 1000;
    const uint64_t step = gif ? 2 : 1;
    std::vector<int64_t> starts;
    for (uint64_t i = 0; i < pictures.size(); i += step)
        if (i == 0 || pictures[i].pixels != pictures[i - step].pixels ||
            pictures[i].dac != pictures[i - step].dac)
            starts.push_back(startOf(i, unit) * int64_t(1000 / unit));
    ASSERT_EQ(decoded.frames.size(), starts.size());
    for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_EQ(decoded.frames[k].startMs, starts[k]) << "frame " << k;
    const double length = 1000.0 * double(pictures.size()) * kRate.den / kRate.num;
    EXPECT_NEAR(double(decoded.lengthMs()), length, 1000.0 * kRate.den / kRate.num);

    for (uint64_t i = 0; i < pictures.size(); i += step) {
        const DecodedClip::Frame* shown = decoded.at(startOf(i, unit) * int64_t(1000 / unit));
        ASSERT_TRUE(shown) << "frame " << i;
        for (uint32_t y = 0; y < uint32_t(decoded.height); ++y)
            for (uint32_t x = 0; x < uint32_t(decoded.width); ++x) {
                uint8_t want[3];
                pictures[i].rgbAt(x, y, c.scale, want);
                const uint8_t* got = shown->rgb.data() + 3 * (size_t(y) * decoded.width + x);
                ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                    << "frame " << i << " at (" << x << ", " << y << ")";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipWriterTest,
                         ::testing::Values(Case{"clip.webp", 1}, Case{"clip.gif", 1},
                                           Case{"clip.webp", 3}, Case{"clip.gif", 3}),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(5) + "AtScale" +
                                    std::to_string(info.param.scale);
                         });

} // namespace
