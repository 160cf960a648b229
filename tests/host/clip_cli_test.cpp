// Clips of the show itself, as a user records them: every frame a clip keeps
// decodes to the screenshot of that frame, scaled, shown from the frame's
// own time; the clip lasts as long as the frames it holds.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

#include "support/clip_reader.h"
#include "support/png_file.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DecodedClip;
using testing_support::PngImage;

constexpr double kFrameMs = 1000.0 * 2108 / 125875;

struct Case {
    const char* name;
    const char* options;
    int scale;
    int frames; // from frame 1: black until about frame 400, then the title fades in and moves
};

// Every pixel of the same colour (a palette entry that no pixel uses may differ).
bool looksAlike(const PngImage& a, const PngImage& b) {
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const png_color& p = a.palette[a.pixels[i]];
        const png_color& q = b.palette[b.pixels[i]];
        if (p.red != q.red || p.green != q.green || p.blue != q.blue) return false;
    }
    return true;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name << " " << c.options << " --stop-after " << c.frames;
}

class ClipCliTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClipCliTest, EachKeptFrameIsItsScreenshotShownFromItsOwnTime) {
    const Case c = GetParam();
    const bool gif = std::string(c.name).ends_with(".gif");
    // A folder of its own: other runs of the suite may share the machine.
    std::string made = (fs::temp_directory_path() / "sarvok-clip-cli-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(made.data()));
    const fs::path dir = made;
    std::string args = "--headless --stop-after " + std::to_string(c.frames) + " --record " +
                       c.name + " " + c.options;
    for (int n = 1; n <= c.frames; ++n)
        args += " --screenshot " + std::to_string(n) + ":" + std::to_string(n) + ".png";
    const testing_support::CommandResult r = testing_support::runIn(dir, SARVOK_BINARY, args);
    ASSERT_EQ(r.code, 0) << r.output;
    DecodedClip clip;
    ASSERT_TRUE(testing_support::readClip((dir / c.name).string(), clip));
    std::vector<PngImage> shots(size_t(c.frames) + 1);
    for (int n = 1; n <= c.frames; ++n)
        ASSERT_TRUE(testing_support::readPng((dir / (std::to_string(n) + ".png")).string(),
                                             shots[size_t(n)]));
    fs::remove_all(dir);

    ASSERT_EQ(clip.width, int(shots[1].width) * c.scale);
    ASSERT_EQ(clip.height, int(shots[1].height) * c.scale);
    EXPECT_NEAR(double(clip.lengthMs()), c.frames * kFrameMs, kFrameMs) << "within one frame";
    // A GIF takes frames 1, 3, 5 ...; a frame like the one before it adds
    // to the time of the one on show.
    const int step = gif ? 2 : 1;
    size_t stored = 0;
    for (int n = 1; n <= c.frames; n += step) {
        const PngImage& shot = shots[size_t(n)];
        if (n == 1 || !looksAlike(shot, shots[size_t(n - step)])) ++stored;
        // Mid-frame, so that the test does not restate the rounding.
        const auto* shown = clip.at(int64_t((n - 0.5) * kFrameMs));
        ASSERT_TRUE(shown) << "frame " << n;
        for (int y = 0; y < clip.height; ++y)
            for (int x = 0; x < clip.width; ++x) {
                const png_color& want =
                    shot.palette[shot.pixels[size_t(y / c.scale) * shot.width + x / c.scale]];
                const uint8_t* got = shown->rgb.data() + 3 * (size_t(y) * clip.width + x);
                ASSERT_TRUE(got[0] == want.red && got[1] == want.green && got[2] == want.blue)
                    << "frame " << n << " at (" << x << ", " << y << ")";
            }
    }
    EXPECT_EQ(clip.frames.size(), stored);
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipCliTest,
                         ::testing::Values(Case{"clip.webp", "", 2, 460},
                                           Case{"clip.gif", "", 2, 460},
                                           Case{"clip.webp", "--record-scale 1", 1, 905},
                                           Case{"clip.gif", "--record-scale 1", 1, 905}),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(5) + "AtScale" +
                                    std::to_string(info.param.scale);
                         });

} // namespace
