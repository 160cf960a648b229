/*
 * Runs each picture change as a small state machine kept in SlideshowState. requestPicture records
 * the wanted picture and starts a fade-out at full level. slideshowFrame, called once a frame,
 * takes one step: fade out, load and draw, or fade in. When the fade-out ends it sets loadPending,
 * so the next frame's loadAndDraw draws the picture while its colours are black. loadAndDraw then
 * starts a fade-in that writeColours raises one level a frame up to 128.
 */
#include "scenes/report/slideshow.h"

#include <cstring>

#include "display/display_mode.h"
#include "services/ports.h"

namespace scenes::report {

namespace {

constexpr uint8_t kFullLevel = 128;
constexpr uint8_t kFirstPictureColour = 8;

} // namespace

void Slideshow::requestPicture(uint8_t n) {
    if (n >= kPictureCount) {
        ext_.trace("picture_request_ignored", {{"picture", int64_t{n}}});
        return;
    }
    state_.requestedPicture = n;
    state_.fadeOutLevel = kFullLevel;
    ext_.trace("picture_request", {{"picture", int64_t{n}}});
}

void Slideshow::slideshowFrame() {
    SlideshowState& s = state_;
    if (s.loadPending == 1) {
        loadAndDraw();
    } else if (s.fadeInLevel != 0) {
        writeColours(s.fadeInLevel);
        // The fade-in writes levels 1 to 128. After 128 the level becomes 129, which resets it to
        // 0 and ends the fade-in.
        if (++s.fadeInLevel > kFullLevel) s.fadeInLevel = 0;
    } else if (s.fadeOutLevel != 0) {
        if (s.currentPicture == kNoPicture) {
            // Nothing to fade: the screen is black since the change of scene.
            s.loadPending = 1;
            s.fadeOutLevel = 0;
            s.currentPicture = s.requestedPicture;
            return;
        }
        // Writing level minus one makes the last fade-out frame (level 1) write 0. Starting from
        // 128, the frames write 127 down to 0, so the colours are fully black before the load.
        writeColours(s.fadeOutLevel - 1u);
        if (--s.fadeOutLevel == 0) {
            s.loadPending = 1;
            s.currentPicture = s.requestedPicture;
        }
    }
}

void Slideshow::loadAndDraw() {
    const auto picture = static_cast<uint8_t>(state_.currentPicture);
    const PictureEntry entry = table_.entry(picture);
    pictureFile_.readPicture(entry.offset, static_cast<uint16_t>(entry.width * kPictureRows));

    uint8_t* screen = ext_.pointer(graphicsSelector_);
    std::memset(screen, 0, kPictureAreaLines * display::kScreenWidth);
    const uint8_t* source = pictureFile_.pictureBuffer();
    // Centres the picture: half of the width the picture leaves unused goes to its left.
    uint8_t* line = screen + (display::kScreenWidth - entry.width) / 2;
    for (uint32_t row = 0; row < kPictureRows; ++row) {
        std::memcpy(line, source, entry.width);
        source += entry.width;
        line += display::kScreenWidth;
    }
    state_.loadPending = 0;
    state_.fadeInLevel = 1;
    ext_.trace("picture_drawn", {{"picture", int64_t{picture}}});
}

void Slideshow::writeColours(uint32_t level) {
    const uint8_t* record = palettes_.record(static_cast<uint8_t>(state_.currentPicture));
    ext_.outb(services::kDacWriteIndex, kFirstPictureColour);
    // Each byte is scaled by level/128, so a record byte of 63 at level 64 gives 31.
    for (uint32_t i = 0; i < kPicturePaletteBytes; ++i)
        ext_.outb(services::kDacData, static_cast<uint8_t>(record[i] * level / kFullLevel));
}

} // namespace scenes::report
