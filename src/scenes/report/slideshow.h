#pragma once
#include <cstdint>

#include "scenes/report/picture_file.h"
#include "scenes/report/picture_palettes.h"
#include "scenes/report/picture_table.h"
#include "services/extender_services.h"

namespace scenes::report {

inline constexpr uint16_t kNoPicture = 0xFFFF;

struct SlideshowState {
    uint8_t fadeOutLevel = 0; // 128 on a request, down by 1 a fade-out frame
    uint8_t fadeInLevel = 0;  // 1..128 while the colours come up
    uint8_t loadPending = 0;  // 1: read and draw currentPicture next
    uint8_t requestedPicture = 0;
    uint16_t currentPicture = kNoPicture; // on screen or about to be drawn
};

// The pictures above the report: on request the shown picture's colours fade
// to black, the next picture is read and drawn while black, and its colours
// fade up. Only colours 8..255 and lines 0..167 are its own.
class Slideshow {
  public:
    static constexpr uint32_t kPictureAreaLines = 168;

    Slideshow(services::ExtenderServices& ext, const uint16_t& graphicsSelector,
              PictureFile& pictureFile, PictureTable table, PicturePalettes palettes)
        : ext_(ext), graphicsSelector_(graphicsSelector), pictureFile_(pictureFile), table_(table),
          palettes_(palettes) {}

    // Asks for picture n; a number outside the table is ignored.
    void requestPicture(uint8_t n);
    // One step a frame: load and draw, or fade in, or fade out, or nothing.
    void slideshowFrame();

    const SlideshowState& state() const { return state_; }

  private:
    void loadAndDraw();
    void writeColours(uint32_t level); // record currentPicture at level/128

    services::ExtenderServices& ext_;
    const uint16_t& graphicsSelector_;
    PictureFile& pictureFile_;
    PictureTable table_;
    PicturePalettes palettes_;
    SlideshowState state_;
};

} // namespace scenes::report
