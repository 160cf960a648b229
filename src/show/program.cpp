#include "show/program.h"

#include <iterator>

#include "assets/packed.h"
#include "display/display_mode.h"
#include "display/text_block.h"
#include "services/ports.h"

namespace show {

namespace {

constexpr uint8_t kEscapeMake = 0x01;

} // namespace

Program::Program(const services::ExtenderServices& ext)
    : ext_(ext), keyboardHook_(ext_), displayMode_(ext_, graphicsSelector_),
      moduleImage_(std::begin(assets::Tune), std::end(assets::Tune)), music_(ext_),
      opening_(ext_, displayMode_, music_, graphicsSelector_), pictureFile_(ext_),
      slideshow_(ext_, graphicsSelector_, pictureFile_,
                 scenes::report::PictureTable(assets::PictureTable),
                 scenes::report::PicturePalettes(assets::PicturePalettes)),
      reportTypewriter_(ext_, graphicsSelector_, {assets::ReportText, sizeof assets::ReportText},
                        slideshow_, scenes::report::PicturePalettes(assets::PicturePalettes)) {}

void Program::main() {
    // A stop comes out of whichever wait for the display is running, start-up
    // included, and always ends in the normal shutdown.
    try {
        startUp();
        openingScene();
        changeOfScene();
        reportScene();
    } catch (const services::StopRequested&) {
        // The wait it came out of holds interrupts off; the music and the
        // keyboard hook need them for their shutdown.
        ext_.enableInterrupts();
        ext_.trace("stopped");
    }
    shutDown();
}

void Program::startUp() {
    ext_.enableInterrupts();
    graphicsSelector_ = ext_.allocateSelector();
    ext_.setSelectorBase(graphicsSelector_, services::kVgaWindow);
    keyboardHook_.installKeyboardHook();
    pictureFile_.openPictureFile();
    if (pictureFile_.pictureFileHandle() == 0) {
        // Without its own file the show has no pictures: it says why, while
        // the screen is still in text mode, and ends with a failure.
        pictureFile_.printOpenFailure();
        keyboardHook_.removeKeyboardHook();
        ext_.exit(1);
    }
    music_.musicInit(moduleImage_.data());
    displayMode_.setDisplayMode();
    // Without a card the show runs silent and says so.
    if (!music_.driver().cardPresent())
        display::printTextBlock(ext_, ext_.pointer(graphicsSelector_), assets::NoCardMessage);
    opening_.openingSetup();
}

bool Program::escapeHeld() {
    return ext_.inb(services::kKeyboardData) == kEscapeMake;
}

void Program::openingScene() {
    for (;;) {
        displayMode_.waitVerticalRetrace();
        opening_.sparklesFrame();
        opening_.flyerFrame();
        opening_.explosionsFrame();
        opening_.groundFrame();
        opening_.walkerFrame();
        opening_.creditsFrame();
        opening_.shotsFrame();
        opening_.closingFadeFrame();
        if (opening_.openingEndFlag == 1) {
            ext_.trace("opening_end", {{"by", "flag"}});
            return;
        }
        if (escapeHeld()) {
            ext_.trace("opening_end", {{"by", "esc"}});
            return;
        }
    }
}

void Program::changeOfScene() {
    display::clearScreen(ext_.pointer(graphicsSelector_));
    ext_.trace("text_cleared", {{"line", int64_t{0}}, {"lines", int64_t{display::kScreenRows}}});
    ext_.outb(services::kDacWriteIndex, 0);
    for (int i = 0; i < 768; ++i)
        ext_.outb(services::kDacData, 0);
    ext_.trace("scene_change");
}

void Program::reportScene() {
    for (;;) {
        displayMode_.waitVerticalRetrace();
        reportTypewriter_.reportFrame();
        slideshow_.slideshowFrame();
        if (reportTypewriter_.runLevel() == 0) {
            ext_.trace("report_end", {{"by", "run_level"}});
            return;
        }
        if (escapeHeld()) {
            ext_.trace("report_end", {{"by", "esc"}});
            return;
        }
    }
}

void Program::shutDown() {
    pictureFile_.closePictureFile();
    music_.musicStop();
    keyboardHook_.removeKeyboardHook();
    services::RealModeCall regs{};
    regs.eax = 0x0003;
    ext_.realModeInterrupt(0x10, regs);
    ext_.exit();
}

} // namespace show
