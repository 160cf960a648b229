#pragma once
#include <cstdint>
#include <vector>

#include "display/display_mode.h"
#include "music/music.h"
#include "scenes/opening/opening_scene.h"
#include "scenes/report/picture_file.h"
#include "scenes/report/report_scroller.h"
#include "scenes/report/slideshow.h"
#include "services/extender_services.h"
#include "show/keyboard_hook.h"

namespace show {

// The loaded program: every record and table of the show, created once.
class Program {
  public:
    explicit Program(const services::ExtenderServices& ext);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main routine: start-up, both scenes, shutdown. Ends through the
    // extender's exit and never returns.
    [[noreturn]] void main();

    KeyboardHook& keyboardHook() { return keyboardHook_; }
    display::DisplayMode& displayMode() { return displayMode_; }
    uint16_t graphicsSelector() const { return graphicsSelector_; }
    music::Music& music() { return music_; }
    scenes::opening::OpeningScene& opening() { return opening_; }
    scenes::report::PictureFile& pictureFile() { return pictureFile_; }
    scenes::report::Slideshow& slideshow() { return slideshow_; }
    scenes::report::ReportTypewriter& reportTypewriter() { return reportTypewriter_; }

  private:
    void startUp();
    void openingScene();
    void changeOfScene();
    void reportScene();
    [[noreturn]] void shutDown();
    bool escapeHeld();

    services::ExtenderServices ext_;
    uint16_t graphicsSelector_ = 0;
    KeyboardHook keyboardHook_;
    display::DisplayMode displayMode_;
    std::vector<uint8_t> moduleImage_; // the tune; the loader writes into it
    music::Music music_;
    scenes::opening::OpeningScene opening_;
    scenes::report::PictureFile pictureFile_;
    scenes::report::Slideshow slideshow_;
    scenes::report::ReportTypewriter reportTypewriter_;
};

} // namespace show
