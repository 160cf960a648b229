#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "scenes/report/picture_file.h"
#include "scenes/report/report_scroller.h"
#include "scenes/report/slideshow.h"
#include "services/extender_services.h"
#include "support/memory_files.h"
#include "support/show_rig.h"

namespace testing_support {

// Nine small pictures of the real widths, each with its own pixels and its own
// palette, packed as the show carries them.
struct FixturePictures {
    static constexpr uint32_t kWidths[9] = {216, 220, 224, 292, 224, 220, 242, 278, 220};

    FixturePictures() {
        uint32_t offset = 0;
        for (uint8_t k = 0; k < 9; ++k) {
            const uint32_t w = kWidths[k];
            for (int b = 0; b < 4; ++b) {
                table[k * 8 + b] = static_cast<uint8_t>(w >> (8 * b));
                table[k * 8 + 4 + b] = static_cast<uint8_t>(offset >> (8 * b));
            }
            for (uint32_t i = 0; i < w * 168; ++i)
                block.push_back(pixelOf(k, i));
            offset += w * 168;
            for (uint32_t i = 0; i < 744; ++i)
                palettes[k * 768 + i] = static_cast<uint8_t>((k * 7 + i) % 64);
        }
    }

    static uint8_t pixelOf(uint8_t picture, uint32_t index) {
        return static_cast<uint8_t>(8 + (picture * 31 + index * 7 + index / 216) % 248);
    }

    // The picture as it lies in the block.
    std::vector<uint8_t> picture(uint8_t k) const {
        uint32_t offset = 0;
        for (uint8_t i = 0; i < k; ++i)
            offset += kWidths[i] * 168;
        return {block.begin() + offset, block.begin() + offset + kWidths[k] * 168};
    }

    // "sarvok.exe": a load image of zeros, then the block.
    std::vector<uint8_t> executable() const {
        std::vector<uint8_t> file(scenes::report::PictureFile::kBlockStart + block.size(), 0);
        std::copy(block.begin(), block.end(),
                  file.begin() + scenes::report::PictureFile::kBlockStart);
        return file;
    }

    std::array<uint8_t, 72> table{};
    std::array<uint8_t, 9 * 768> palettes{};
    std::vector<uint8_t> block;
};

// "sarvok.exe" with the fixture pictures, served from memory.
struct FixtureExecutable {
    explicit FixtureExecutable(bool served) {
        if (served) files.add("sarvok.exe", pictures.executable());
    }
    FixturePictures pictures;
    MemoryFiles files;
};

// A fresh machine with the report scene's elements on it, wired as Program
// wires them. A frame is one reportFrame and one slideshowFrame; trace events
// carry the frame they fell in.
class ReportRig : private FixtureExecutable, public ShowRig {
  public:
    // Unless served is false, DOS can open "sarvok.exe" with the fixture pictures.
    explicit ReportRig(std::vector<uint8_t> text = {}, bool served = true)
        : FixtureExecutable(served), ShowRig(RigConfig{std::nullopt, {}, 0, &files, true}),
          pictures(FixtureExecutable::pictures), text_(std::move(text)) {
        file = std::make_unique<scenes::report::PictureFile>(*ext);
        slideshow = std::make_unique<scenes::report::Slideshow>(
            *ext, graphicsSelector, *file, scenes::report::PictureTable(pictures.table.data()),
            scenes::report::PicturePalettes(pictures.palettes.data()));
        typewriter = std::make_unique<scenes::report::ReportTypewriter>(
            *ext, graphicsSelector,
            scenes::report::ReportText{text_.data(), static_cast<uint32_t>(text_.size())},
            *slideshow, scenes::report::PicturePalettes(pictures.palettes.data()));
    }

    // One frame of the report scene's loop.
    void frames(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) {
            ++frame;
            typewriter->reportFrame();
            slideshow->slideshowFrame();
        }
    }
    // Slideshow steps alone, as frames.
    void slideshowFrames(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) {
            ++frame;
            slideshow->slideshowFrame();
        }
    }

    void setDac(uint8_t colour, uint8_t r, uint8_t g, uint8_t b) {
        ext->outb(0x3C8, colour);
        ext->outb(0x3C9, r);
        ext->outb(0x3C9, g);
        ext->outb(0x3C9, b);
    }

    // The events of one name, in order.
    std::vector<TracedEvent> named(const std::string& name) const {
        std::vector<TracedEvent> found;
        for (const TracedEvent& e : events)
            if (e.name == name) found.push_back(e);
        return found;
    }
    static int64_t pictureOf(const TracedEvent& e) { return e.numbers.at("picture"); }

    const FixturePictures& pictures;
    std::unique_ptr<scenes::report::PictureFile> file;
    std::unique_ptr<scenes::report::Slideshow> slideshow;
    std::unique_ptr<scenes::report::ReportTypewriter> typewriter;

  private:
    std::vector<uint8_t> text_;
};

} // namespace testing_support
