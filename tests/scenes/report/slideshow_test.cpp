/*
 * Exercises the Slideshow on its own with a ReportRig: each test opens the fixture picture file,
 * requests pictures and steps only the slideshow. It then compares the DAC's colours 8..255 with a
 * picture's palette record scaled to a fade level, and the top 168 screen lines with the picture
 * centred on colour 0. These tests pin down the change sequence: a first request is drawn on the
 * next frame and fades in over 128 frames. A later request first fades the shown palette out over
 * 128 frames, then draws on the next frame and fades in. The tests also check that requests are
 * not queued, that numbers outside the table are ignored, and that colours 0..7 and the lines
 * below the pictures are left alone.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "report_rig.h"

namespace {

using testing_support::FixturePictures;
using testing_support::ReportRig;

// Colours 8..255 of picture k's record at level/128, as the DAC holds them.
std::vector<uint8_t> coloursAt(const ReportRig& b, uint8_t k, uint32_t level) {
    std::vector<uint8_t> v(744);
    // Integer scaling truncates: a record value of 63 at level 64 gives 63 * 64 / 128 = 31.
    for (uint32_t i = 0; i < 744; ++i)
        v[i] = static_cast<uint8_t>(b.pictures.palettes[k * 768 + i] * level / 128);
    return v;
}

std::vector<uint8_t> dacColours(const ReportRig& b) {
    // Skips the first 24 bytes, colours 0..7, which belong to the text.
    return {b.dac().begin() + 24, b.dac().end()};
}

// Lines 0..167 as they should be with picture k drawn: centred, colour 0 beside.
std::vector<uint8_t> pictureArea(const ReportRig& b, uint8_t k) {
    // Starts from colour 0 everywhere, then copies each row at (320 - w) / 2; a 216-wide picture
    // starts at column 52 and ends at 267.
    std::vector<uint8_t> area(320 * 168, 0);
    const uint32_t w = FixturePictures::kWidths[k];
    const std::vector<uint8_t> pixels = b.pictures.picture(k);
    for (uint32_t row = 0; row < 168; ++row)
        std::copy_n(pixels.begin() + row * w, w, area.begin() + row * 320 + (320 - w) / 2);
    return area;
}

bool showsPicture(ReportRig& b, uint8_t k) {
    const std::vector<uint8_t> want = pictureArea(b, k);
    // Compares only the first 320 * 168 screen bytes; lines below are not looked at.
    return std::equal(want.begin(), want.end(), b.screen());
}

TEST(Slideshow, FirstRequestIsDrawnOnTheNextFrameAndFadesInWithoutAFadeOut) {
    ReportRig b;
    b.file->openPictureFile();
    // Colour 8's red is DAC byte 24; it survives the first two frames only if no fade-out runs.
    b.setDac(8, 1, 2, 3); // a fade-out would overwrite it
    b.slideshow->requestPicture(5);
    b.slideshowFrames(1);
    EXPECT_EQ(b.dac()[24], 1);
    // The first frame only marks the load as pending; nothing is drawn yet.
    EXPECT_EQ(b.slideshow->state().loadPending, 1);
    EXPECT_TRUE(b.named("picture_drawn").empty());

    b.slideshowFrames(1);
    EXPECT_TRUE(showsPicture(b, 5));
    EXPECT_EQ(b.dac()[24], 1) << "the drawing frame writes no colours";
    ASSERT_EQ(b.named("picture_drawn").size(), 1u);
    EXPECT_EQ(b.named("picture_drawn")[0].frame, 2u);
    EXPECT_EQ(b.named("picture_drawn")[0].numbers.at("picture"), 5);

    // Frames 3 to 130 each raise the fade-in one level, reaching the record's full values at level
    // 128.
    for (uint32_t level = 1; level <= 128; ++level) {
        b.slideshowFrames(1);
        ASSERT_EQ(dacColours(b), coloursAt(b, 5, level)) << "fade-in level " << level;
    }
    // The level returns to 0 once the fade-in ends, which is why the idle frames below write no
    // colours.
    EXPECT_EQ(b.slideshow->state().fadeInLevel, 0);
    b.slideshowFrames(10);
    EXPECT_EQ(dacColours(b), coloursAt(b, 5, 128)) << "idle: nothing more is written";
}

TEST(Slideshow, AChangeFadesOutOver128FramesReadsOnTheNextAndFadesIn) {
    ReportRig b;
    b.file->openPictureFile();
    b.slideshow->requestPicture(3);
    // Over 130 frames the request is taken on frame 1, drawn on frame 2 and faded in over frames
    // 3..130.
    b.slideshowFrames(130);
    ASSERT_EQ(dacColours(b), coloursAt(b, 3, 128));

    b.slideshow->requestPicture(7);
    // Each fade-out step lowers picture 3's shown palette by one 128th while picture 3 stays on
    // screen.
    for (uint32_t step = 1; step <= 128; ++step) {
        b.slideshowFrames(1);
        ASSERT_EQ(dacColours(b), coloursAt(b, 3, 128 - step)) << "fade-out step " << step;
        ASSERT_TRUE(showsPicture(b, 3));
    }
    // The drawing frame comes right after the fade-out reaches level 0.
    b.slideshowFrames(1);
    EXPECT_TRUE(showsPicture(b, 7));
    EXPECT_EQ(dacColours(b), coloursAt(b, 3, 0)) << "drawn while black";
    b.slideshowFrames(128);
    EXPECT_EQ(dacColours(b), coloursAt(b, 7, 128));
    // 257 frames from the request to full colour, both included.
    EXPECT_EQ(b.named("picture_drawn").back().frame, 130u + 129u);
}

TEST(Slideshow, ANarrowerPictureLeavesColourZeroBesideIt) {
    ReportRig b;
    b.file->openPictureFile();
    b.slideshow->requestPicture(3); // 292 wide
    b.slideshowFrames(130);
    b.slideshow->requestPicture(0); // 216 wide
    b.slideshowFrames(129);
    EXPECT_TRUE(showsPicture(b, 0));
    // Picture 3 filled columns 14..305 and picture 0 fills 52..267, so columns 14, 51, 268 and 305
    // are the outer and inner edges of the strips that must go back to colour 0.
    for (uint32_t row = 0; row < 168; ++row)
        for (uint32_t column : {14u, 51u, 268u, 305u})
            ASSERT_EQ(b.screen()[row * 320 + column], 0) << row << "," << column;
}

TEST(Slideshow, LeavesTheTextColoursAndTheTextWindowAlone) {
    ReportRig b;
    b.file->openPictureFile();
    uint8_t* screen = b.screen();
    for (uint32_t i = 168 * 320; i < 204 * 320; ++i)
        screen[i] = static_cast<uint8_t>(i % 7 + 1);
    for (uint8_t c = 0; c < 8; ++c)
        b.setDac(c, c, static_cast<uint8_t>(c + 10), static_cast<uint8_t>(c + 20));
    const std::vector<uint8_t> window(screen + 168 * 320, screen + 204 * 320);
    const std::vector<uint8_t> textColours(b.dac().begin(), b.dac().begin() + 24);

    // The requests land in different phases of a change, and one of them is picture 9, which is
    // outside the table.
    const std::pair<uint64_t, uint8_t> requests[] = {{1, 2},   {40, 8},  {200, 3},
                                                     {330, 6}, {331, 9}, {500, 1}};
    for (uint64_t f = 1; f <= 900; ++f) {
        for (const auto& [at, picture] : requests)
            if (at == f) b.slideshow->requestPicture(picture);
        b.slideshowFrames(1);
        // Checked after every frame, so a single stray write to these lines or to colours 0..7
        // fails on the frame it happens.
        ASSERT_TRUE(std::equal(window.begin(), window.end(), screen + 168 * 320)) << f;
        ASSERT_TRUE(std::equal(textColours.begin(), textColours.end(), b.dac().begin())) << f;
    }
}

TEST(Slideshow, WithoutARequestNothingChanges) {
    ReportRig b;
    b.file->openPictureFile();
    b.setDac(100, 9, 9, 9);
    b.screen()[5000] = 77;
    b.slideshowFrames(300);
    // DAC byte 300 is colour 100's red, which was set above.
    EXPECT_EQ(b.dac()[300], 9);
    EXPECT_EQ(b.screen()[5000], 77);
    EXPECT_EQ(b.slideshow->state().currentPicture, scenes::report::kNoPicture);
}

struct LateRequest {
    const char* name;
    uint64_t frame;            // of the second request, counted from the first (frame 1)
    uint64_t secondDrawnFrame; // when the second picture is drawn
};

void PrintTo(const LateRequest& c, std::ostream* os) {
    *os << c.name;
}

class SlideshowLateRequest : public ::testing::TestWithParam<LateRequest> {};

// A first picture is asked for on frame 1 (drawn on 2, full on 130), a second
// one during that change: nothing is queued, the fields decide.
TEST_P(SlideshowLateRequest, TheChangeUnderWayFinishesFirst) {
    const LateRequest& c = GetParam();
    ReportRig b;
    b.file->openPictureFile();
    for (uint64_t f = 1; f <= 700; ++f) {
        // The first request comes before frame 1's step and the second before the step of frame
        // c.frame.
        if (f == 1) b.slideshow->requestPicture(4);
        if (f == c.frame) b.slideshow->requestPicture(6);
        b.slideshowFrames(1);
    }
    const auto drawn = b.named("picture_drawn");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].numbers.at("picture"), 4);
    EXPECT_EQ(drawn[0].frame, 2u);
    EXPECT_EQ(drawn[1].numbers.at("picture"), 6);
    // The change that is under way completes before the second picture's fade-out starts, hence
    // frame 259 for any request up to frame 130.
    EXPECT_EQ(drawn[1].frame, c.secondDrawnFrame);
    // After 700 frames the second picture has fully faded in, even in the latest case: 328 + 128 =
    // 456.
    EXPECT_EQ(dacColours(b), coloursAt(b, 6, 128));
}

// Each case's name becomes its test name through the last argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlideshowLateRequest,
    ::testing::Values(
        // During the drawing frame: the drawing and the fade-in complete (to 130), the
        // fade-out runs 131..258 and the second picture is drawn on 259.
        LateRequest{"while_loading", 2, 259},
        // During the fade-in: it is not cut short.
        LateRequest{"during_fade_in", 60, 259},
        // On the fade-in's last frame.
        LateRequest{"on_last_fade_in_frame", 130, 259},
        // Once idle: its own fade-out, 128 frames from the request.
        LateRequest{"when_idle", 200, 200 + 128}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slideshow, ARequestDuringAFadeOutRestartsItAndReplacesTheEarlierOne) {
    ReportRig b;
    b.file->openPictureFile();
    b.slideshow->requestPicture(4);
    // Picture 4 has fully faded in after these 130 frames.
    b.slideshowFrames(130);
    b.slideshow->requestPicture(6);
    // 50 fade-out steps bring picture 4's palette down to level 78.
    b.slideshowFrames(50);
    b.slideshow->requestPicture(1);
    b.slideshowFrames(1);
    EXPECT_EQ(dacColours(b), coloursAt(b, 4, 127)) << "from the top, on the shown palette";
    // Runs the remaining 127 fade-out steps, the drawing frame and 128 fade-in frames.
    b.slideshowFrames(127 + 1 + 128);
    const auto drawn = b.named("picture_drawn");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].numbers.at("picture"), 1) << "picture 6 is never shown";
    // 130 frames, then 50 steps, then 128 steps of the restarted fade-out and one drawing frame
    // give 309.
    EXPECT_EQ(drawn[1].frame, 130u + 50u + 129u);
    EXPECT_EQ(dacColours(b), coloursAt(b, 1, 128));
}

TEST(Slideshow, APictureNumberOutsideTheTableIsIgnored) {
    ReportRig b;
    b.file->openPictureFile();
    // 9 is one past the last picture, and 255 is the largest byte value.
    b.slideshow->requestPicture(9);
    b.slideshow->requestPicture(255);
    b.slideshowFrames(3);
    // No fade-out was started.
    EXPECT_EQ(b.slideshow->state().fadeOutLevel, 0);
    EXPECT_EQ(b.slideshow->state().currentPicture, scenes::report::kNoPicture);
    EXPECT_TRUE(b.named("picture_request").empty());
    EXPECT_EQ(b.named("picture_request_ignored").size(), 2u);
}

} // namespace
