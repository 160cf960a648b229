#pragma once
#include <cstdint>

#include "scenes/report/picture_palettes.h"
#include "scenes/report/report_text.h"
#include "scenes/report/slideshow.h"
#include "services/extender_services.h"

namespace scenes::report {

struct ReportScroller {
    uint32_t readPos = 0;     // next byte of the text to take
    uint32_t cursorX = 0;     // column of the next character: 0, 8 .. 312
    uint32_t cursorY = 172;   // top line of the current row: 172, 180, 188, 196
    uint32_t cursorCell = 0;  // screen offset of the cursor's cell; 0 = none
    uint16_t pauseFrames = 0; // frames left in a pause
    uint8_t runLevel = 128;   // falls during the closing fade; 0 ends the scene
    uint8_t textFadeActive = 1;
    uint16_t textFadeLevel = 0; // 0..64
};

// Types the report into the four rows under the pictures, one byte a frame,
// with a cursor one cell ahead; asks the slideshow for pictures; fades the
// text colours up at the start and the whole palette down at the end.
class ReportTypewriter {
  public:
    static constexpr uint16_t kPauseFrames = 240;

    ReportTypewriter(services::ExtenderServices& ext, const uint16_t& graphicsSelector,
                     ReportText text, Slideshow& slideshow, PicturePalettes palettes)
        : ext_(ext), graphicsSelector_(graphicsSelector), text_(text), slideshow_(slideshow),
          palettes_(palettes) {}

    void reportFrame();

    const ReportScroller& scroller() const { return scroller_; }
    uint8_t runLevel() const { return scroller_.runLevel; }

  private:
    void closingFadeStep();
    bool takeByte(); // false when the frame ends with the byte taken
    void typeCharacter(uint8_t code);
    void scroll();
    void textFadeStep();
    bool atEnd() const { return scroller_.readPos >= text_.length; }

    services::ExtenderServices& ext_;
    const uint16_t& graphicsSelector_;
    ReportText text_;
    Slideshow& slideshow_;
    PicturePalettes palettes_;
    ReportScroller scroller_;
};

} // namespace scenes::report
