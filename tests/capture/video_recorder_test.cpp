/*
 * Exercises the video capture path: the frame rate derived from VGA timing, the Upscaler's pixel
 * formats, and VideoRecorder writing lossless .mkv and shareable .mp4 files. The files are decoded
 * back through readMedia and compared pixel by pixel and sample by sample. Each RecorderTest case
 * gets its own temporary folder. Recorders are opened, started with the picture size and first
 * sample, fed frames and audio, then finished.
 */
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "capture/frame_rate.h"
#include "capture/upscaler.h"
#include "capture/video_recorder.h"
#include "runner/colour.h"
#include "support/media_reader.h"

namespace {

using host::FrameRate;
using host::VideoRecorder;
using testing_support::DecodedMedia;
using testing_support::readMedia;

// About 59.71 frames a second. The FrameRate check below derives it from 25,175,000 over 800 × 527
// dots.
constexpr FrameRate kShowRate{125875, 2108};

// A small picture with a DAC of its own: colour i is (i, 63 - i, i / 2) in 6 bits.
struct Picture {
    uint32_t width, rows;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> dac{};
    // Pixel i gets (7i + seed) mod 64, so neighbours differ and each seed shifts the whole
    // pattern. Only colours 0 to 63 are ever used.
    Picture(uint32_t w, uint32_t r, uint8_t seed) : width(w), rows(r), pixels(size_t(w) * r) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>((i * 7 + seed) % 64);
        for (int i = 0; i < 256; ++i)
            dac[3 * i] = uint8_t(i % 64), dac[3 * i + 1] = uint8_t(63 - i % 64),
                    dac[3 * i + 2] = uint8_t(i % 64 / 2);
    }
    pc::FrameView view() const { return {pixels.data(), width, rows, dac.data()}; }
    // B, G, R, 0 of the pixel at (x, y), black outside.
    uint32_t bgr0(uint32_t x, uint32_t y) const {
        // Packs R into bits 16–23, G into 8–15 and B into 0–7, which a little-endian memcpy reads
        // as bytes B, G, R, 0. Positions past the picture are black, like the border of an output
        // larger than the scaled picture.
        if (x >= width || y >= rows) return 0;
        const uint8_t* c = dac.data() + 3 * pixels[y * width + x];
        return uint32_t(runner::dacTo8Bit(c[0])) << 16 | uint32_t(runner::dacTo8Bit(c[1])) << 8 |
               runner::dacTo8Bit(c[2]);
    }
};

// True if image (outWidth × outHeight, B, G, R, 0) is picture enlarged scale times.
::testing::AssertionResult isUpscaled(const uint8_t* image, uint32_t outWidth, uint32_t outHeight,
                                      const Picture& picture, uint32_t scale) {
    for (uint32_t y = 0; y < outHeight; ++y)
        for (uint32_t x = 0; x < outWidth; ++x) {
            uint32_t got;
            // memcpy reads the four bytes as one word. The mask drops the fourth byte, so whatever
            // the writer put there is ignored.
            std::memcpy(&got, image + 4 * (size_t(y) * outWidth + x), 4);
            got &= 0xFFFFFF;
            // Dividing by scale maps each output pixel back to its source pixel: at scale 3,
            // output x 7 comes from source x 2.
            const uint32_t want = picture.bgr0(x / scale, y / scale);
            if (got != want)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << std::hex << got << ", not " << want;
        }
    return ::testing::AssertionSuccess();
}

TEST(FrameRate, IsTheDotClockOverTheDotsOfAFrameInLowestTerms) {
    struct Case {
        pc::Vga::Timing timing;
        FrameRate rate;
    };
    // Each rate is the first timing field over the product of the next two, reduced: 28,322,000 /
    // (900 × 449) = 28,322,000 / 404,100, which divides by 100 to 283,220 / 4,041.
    const Case cases[] = {
        {{25175000, 800, 527, 0, 0, 0}, {125875, 2108}}, // the show's 204 rows at 480 lines
        {{25175000, 800, 449, 0, 0, 0}, {125875, 1796}}, // the BIOS's 320 x 200
        {{28322000, 900, 449, 0, 0, 0}, {283220, 4041}}, // 80 x 25 text
    };
    for (const Case& c : cases) {
        const FrameRate r = host::frameRateOf(c.timing);
        EXPECT_EQ(r.num, c.rate.num);
        EXPECT_EQ(r.den, c.rate.den);
    }
}

TEST(Upscaler, EveryOutputPixelIsItsSourcePixelAndBlackPastTheSource) {
    Picture picture(5, 3, 1);
    picture.dac[3 * 200] = picture.dac[3 * 200 + 1] = picture.dac[3 * 200 + 2] = 0; // a black
    struct Case {
        uint32_t scale, outWidth, outHeight;
    };
    // The scale-4 case asks for 24 × 14, more than the 20 × 12 the picture scales to, so the last
    // four columns and two rows must come out black.
    for (const Case c : {Case{1, 5, 3}, Case{2, 10, 6}, Case{3, 15, 9}, Case{4, 24, 14}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", " + std::to_string(c.outWidth) +
                     " x " + std::to_string(c.outHeight));
        host::Upscaler upscaler(c.scale, c.outWidth, c.outHeight);
        // Prefilled with 0xAA, so any pixel the upscaler leaves unwritten shows up as a mismatch.
        std::vector<uint8_t> image(size_t(c.outWidth) * c.outHeight * 4, 0xAA);
        upscaler.toBgr0(picture.view(), image.data(), static_cast<int>(c.outWidth * 4));
        EXPECT_TRUE(isUpscaled(image.data(), c.outWidth, c.outHeight, picture, c.scale));

        // The same through the palette.
        std::vector<uint8_t> indices(size_t(c.outWidth) * c.outHeight, 0xAA);
        uint32_t palette[256];
        // toPal8 writes one index per pixel plus a 256-entry table. Expanding each index through
        // the table must give the same image as toBgr0.
        upscaler.toPal8(picture.view(), indices.data(), static_cast<int>(c.outWidth), palette);
        for (size_t i = 0; i < indices.size(); ++i)
            std::memcpy(image.data() + 4 * i, &palette[indices[i]], 4);
        EXPECT_TRUE(isUpscaled(image.data(), c.outWidth, c.outHeight, picture, c.scale));
    }
}

TEST(Upscaler, AnEvenScaleKeepsEachChromaSampleInsideOneSourcePixel) {
    // Two colours far apart in chroma, in a checkerboard.
    Picture picture(4, 2, 0);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = ((i % 4) + (i / 4)) % 2 ? 1 : 2;
    picture.dac[3] = 63, picture.dac[4] = 0, picture.dac[5] = 0; // red
    picture.dac[6] = 0, picture.dac[7] = 0, picture.dac[8] = 63; // blue
    const auto chroma = [&](uint32_t scale, uint32_t cx, uint32_t cy) {
        const uint32_t w = 4 * scale, h = 2 * scale;
        std::vector<uint8_t> y(w * h), u(w * h / 4), v(w * h / 4);
        uint8_t* planes[3] = {y.data(), u.data(), v.data()};
        const int linesizes[3] = {int(w), int(w / 2), int(w / 2)};
        host::Upscaler(scale, w, h).toYuv420(picture.view(), planes, linesizes);
        // Chroma sample (cx, cy) covers a 2 × 2 output block. At scale 2 that block is source
        // pixel (cx, cy); at scale 4 it is source pixel (cx / 2, cy / 2), e.g. (2, 1) is red
        // source (1, 0).
        return std::make_pair(u[cy * w / 2 + cx], v[cy * w / 2 + cx]);
    };
    // BT.601 limited range: red is (Cb 90, Cr 240), blue (240, 110).
    EXPECT_EQ(chroma(2, 0, 0), std::make_pair(uint8_t(240), uint8_t(110)));
    EXPECT_EQ(chroma(2, 1, 0), std::make_pair(uint8_t(90), uint8_t(240)));
    EXPECT_EQ(chroma(4, 0, 0), std::make_pair(uint8_t(240), uint8_t(110)));
    EXPECT_EQ(chroma(4, 2, 1), std::make_pair(uint8_t(90), uint8_t(240)));
    // At scale 1 a chroma sample covers two of each: the mean.
    EXPECT_EQ(chroma(1, 0, 0), std::make_pair(uint8_t(165), uint8_t(175)));
}

struct RecorderTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test's name keep parallel runs and different tests apart.
        // Anything left from an earlier run is removed first.
        dir = std::filesystem::temp_directory_path() /
              ("sarvok-recorder-" + std::to_string(getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    size_t filesIn() const {
        // Counts the folder's entries, to check that no temporary or partial file is left behind.
        return size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
};

// A recorder with its file open, as a run has it before its first frame.
std::unique_ptr<VideoRecorder> openRecorder(const std::string& path, uint32_t scale,
                                            std::string& why,
                                            const host::VideoCodec* codec = nullptr) {
    auto recorder = VideoRecorder::open(path, scale, codec, why);
    // openFile is the step that opens the file. If it fails, the recorder is dropped, so callers
    // see null and read the reason in why.
    if (recorder && !recorder->openFile(why)) recorder.reset();
    return recorder;
}

// A ramp of distinct samples, left and right apart.
std::vector<int16_t> ramp(size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        // Left counts up in steps of 3 and right counts down from 0, wrapping at different
        // periods, so a misplaced, swapped or dropped sample changes the values.
        s[2 * i] = static_cast<int16_t>(i * 3 % 30000);
        s[2 * i + 1] = static_cast<int16_t>(-int(i % 20000));
    }
    return s;
}

// The .mkv codecs: the default, and FFV1 on request.
struct LosslessCodec {
    const host::VideoCodec* codec;
    int pixelFormat; // what the file decodes to
};
// The default codec decodes to PAL8 and FFV1 to BGR0. Both are expected to match the upscaled
// frames exactly.
const LosslessCodec kLosslessCodecs[] = {{nullptr, AV_PIX_FMT_PAL8},
                                         {host::findVideoCodec("ffv1"), AV_PIX_FMT_BGR0}};

TEST_F(RecorderTest, LosslessFileHoldsTheUpscaledFramesAndTheSoundFromTheFirstFrameOn) {
    for (const LosslessCodec& c : kLosslessCodecs) {
        SCOPED_TRACE(c.codec ? c.codec->name : "default");
        const std::string path = (dir / "take.mkv").string();
        std::string why;
        auto recorder = openRecorder(path, 2, why, c.codec);
        ASSERT_TRUE(recorder) << why;
        const std::vector<int16_t> sound = ramp(6000);
        const uint64_t firstSample = 700;
        // These 1,000 sample frames arrive before start. With firstSample 700, only samples 700 to
        // 999 belong in the file.
        recorder->addAudio(sound.data(), 1000); // partly before the first frame
        // A 6 × 4 picture, which at scale 2 decodes as 12 × 8.
        ASSERT_TRUE(recorder->start(6, 4, kShowRate, firstSample, why)) << why;
        const Picture a(6, 4, 1), b(6, 4, 5);
        recorder->addFrame(a.view());
        // Samples 2,000 to 3,499. The expected sound below is built from the same ranges.
        recorder->addAudio(sound.data() + 2 * 2000, 1500);
        EXPECT_FALSE(std::filesystem::exists(path)) << "the file keeps a temporary name until done";
        recorder->addFrame(a.view()); // a still frame
        recorder->addFrame(b.view());
        recorder->addAudio(sound.data() + 2 * 5000, 400);
        ASSERT_TRUE(recorder->finish(why)) << why;
        EXPECT_EQ(filesIn(), 1u) << "no temporary file left";

        DecodedMedia media;
        ASSERT_TRUE(readMedia(path, {0, 1, 2}, media));
        EXPECT_EQ(media.width, 12);
        EXPECT_EQ(media.height, 8);
        EXPECT_EQ(media.pixelFormat, c.pixelFormat);
        ASSERT_EQ(media.frames.size(), 3u);
        EXPECT_TRUE(isUpscaled(media.frames[0].data(), 12, 8, a, 2));
        EXPECT_TRUE(isUpscaled(media.frames[1].data(), 12, 8, a, 2));
        EXPECT_TRUE(isUpscaled(media.frames[2].data(), 12, 8, b, 2));

        // 3 frames at 125,875 / 2,108 Hz are 2,216 samples: the 2,200 from sample
        // 700 on, then silence.
        std::vector<int16_t> expected(sound.begin() + 2 * firstSample, sound.begin() + 2 * 1000);
        expected.insert(expected.end(), sound.begin() + 2 * 2000, sound.begin() + 2 * 3500);
        expected.insert(expected.end(), sound.begin() + 2 * 5000, sound.begin() + 2 * 5400);
        expected.resize(2 * 2216, 0);
        EXPECT_EQ(media.audioSamples, 2216);
        ASSERT_EQ(media.sound.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(media.sound[i], expected[i])
                << "sample " << i / 2 << (i % 2 ? " right" : " left");
        std::filesystem::remove(path);
    }
}

TEST_F(RecorderTest, LosslessFramesThatChangeInPlacesDecodeToEveryFrameExactly) {
    // A still frame repeats the picture before it; a change of one pixel or
    // of one colour must not. Past the first key frames as well.
    std::vector<Picture> frames;
    Picture p(40, 20, 3);
    frames.push_back(p);
    p.pixels[2 * 40 + 3] ^= 0x3F; // top left corner only
    frames.push_back(p);
    frames.push_back(p);            // still
    p.pixels[15 * 40 + 35] ^= 0x3F; // bottom right only
    p.pixels[9 * 40 + 19] ^= 0x3F;  // and the middle
    frames.push_back(p);
    // Flipping one bit of the red of colour p.pixels[0] changes every pixel drawn in that colour
    // while no index changes.
    p.dac[3 * p.pixels[0]] ^= 0x20; // a colour: wherever it is used
    frames.push_back(p);
    frames.push_back(Picture(40, 20, 9)); // everything
    p.pixels[0] ^= 1;
    // p still holds frame 4's picture, so this frame differs from frame 4 in pixel 0 only and from
    // frame 5 everywhere.
    frames.push_back(p); // back, nearly, to an older one
    // Each pass changes one pixel and adds three frames: the changed one and two stills. 7 + 3 ×
    // 201 = 610. The index stays below 800, the picture's pixel count.
    while (frames.size() < 610) {
        p.pixels[frames.size() % 800] += 1; // a pixel a frame, with stills between
        for (int still = 0; still < 3; ++still)
            frames.push_back(p);
    }
    std::set<int64_t> all;
    for (size_t i = 0; i < frames.size(); ++i)
        all.insert(int64_t(i));

    for (const LosslessCodec& c : kLosslessCodecs) {
        SCOPED_TRACE(c.codec ? c.codec->name : "default");
        const std::string path = (dir / "take.mkv").string();
        std::string why;
        auto recorder = openRecorder(path, 2, why, c.codec);
        ASSERT_TRUE(recorder) << why;
        ASSERT_TRUE(recorder->start(40, 20, kShowRate, 0, why)) << why;
        for (const Picture& f : frames)
            recorder->addFrame(f.view());
        ASSERT_TRUE(recorder->finish(why)) << why;

        DecodedMedia media;
        ASSERT_TRUE(readMedia(path, all, media));
        ASSERT_EQ(media.frames.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_TRUE(isUpscaled(media.frames[i].data(), 80, 40, frames[i], 2)) << "frame " << i;
        std::filesystem::remove(path);
    }
}

TEST_F(RecorderTest, ShareableFileShowsEachPictureFromItsFrameAndLastsAsLongAsTheFrames) {
    // A new picture every tenth frame; the frames between are still.
    const std::string path = (dir / "take.mp4").string();
    std::string why;
    auto recorder = openRecorder(path, 4, why);
    ASSERT_TRUE(recorder) << why;
    ASSERT_TRUE(recorder->start(20, 10, kShowRate, 0, why)) << why;
    const std::vector<int16_t> sound = ramp(740);
    // Frames 0–9 get seed 0, frames 10–19 seed 13, and so on, which gives ten distinct pictures in
    // 95 frames.
    const auto seedOf = [](int frame) { return uint8_t(frame / 10 * 13); };
    for (int f = 0; f < 95; ++f) {
        recorder->addFrame(Picture(20, 10, seedOf(f)).view());
        // Sound comes only with the first 60 frames, 738 sample frames each. The file's audio must
        // still end within one frame of the 95 frames' length.
        if (f < 60) recorder->addAudio(sound.data(), 738); // sound stops early
    }
    ASSERT_TRUE(recorder->finish(why)) << why;

    DecodedMedia media;
    ASSERT_TRUE(readMedia(path, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, media));
    EXPECT_EQ(media.width, 80);
    EXPECT_EQ(media.height, 40);
    EXPECT_EQ(media.pixelFormat, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(media.videoFrames, 10) << "a picture for each change";
    const double period = 2108 / 125875.0;
    EXPECT_NEAR(media.durationSeconds, 95 * period, 0.001) << "the last picture lasts 5 frames";
    EXPECT_NEAR(media.audioSeconds, 95 * period, period) << "within one frame";

    // The shareable file is not compared exactly. Each picture is checked by its mean difference
    // from the upscaler's own Y plane.
    const auto luma = [](const Picture& p) {
        std::vector<uint8_t> y(80 * 40), u(40 * 20), v(40 * 20);
        uint8_t* planes[3] = {y.data(), u.data(), v.data()};
        const int linesizes[3] = {80, 40, 40};
        host::Upscaler(4, 80, 40).toYuv420(p.view(), planes, linesizes);
        return y;
    };
    const auto meanDifference = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += std::abs(int(a[i]) - int(b[i]));
        return sum / double(a.size());
    };
    ASSERT_EQ(media.frames.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        // Picture i must start at frame 10i, that is 10 × i × 2,108 / 125,875 s.
        EXPECT_NEAR(media.frameSeconds[size_t(i)], 10 * i * period, 1e-6) << "its frame's time";
        // Below 1.5 against its own picture and above 5 against the next one: close enough to be
        // that picture, and not the following one.
        EXPECT_LT(meanDifference(media.frames[size_t(i)], luma(Picture(20, 10, seedOf(10 * i)))),
                  1.5);
        EXPECT_GT(
            meanDifference(media.frames[size_t(i)], luma(Picture(20, 10, seedOf(10 * i + 10)))), 5)
            << "not the next picture";
    }
}

TEST_F(RecorderTest, ARecordingThatCannotBeMadeLeavesNoFile) {
    std::string why;
    // A missing folder makes openRecorder fail, and the reason must name the path.
    EXPECT_FALSE(openRecorder((dir / "no/such/dir/a.mkv").string(), 4, why));
    EXPECT_NE(why.find("no/such/dir/a.mkv"), std::string::npos) << why;

    auto recorder = openRecorder((dir / "empty.mkv").string(), 4, why);
    ASSERT_TRUE(recorder) << why;
    EXPECT_FALSE(recorder->finish(why)) << "no frame came";
    EXPECT_NE(why.find("nothing was recorded"), std::string::npos) << why;
    // The failed empty recording leaves nothing behind, not even a temporary file.
    EXPECT_EQ(filesIn(), 0u);

    recorder = openRecorder((dir / "dropped.mp4").string(), 4, why);
    ASSERT_TRUE(recorder) << why;
    ASSERT_TRUE(recorder->start(8, 8, kShowRate, 0, why)) << why;
    recorder->addFrame(Picture(8, 8, 0).view());
    // Destroying a started recorder without finish must remove its temporary file.
    recorder.reset(); // the run ended without finishing it
    EXPECT_EQ(filesIn(), 0u);
}

} // namespace
