/*
 * Builds a test stand for the report scene. FixturePictures makes nine synthetic pictures, their
 * width-and-offset table and their palette records. ReportBench writes the pictures as
 * "sarvok.exe" into a private temporary folder that the emulated DOS serves, then wires a machine,
 * extender services, a selector onto the VGA window, a PictureFile, a Slideshow and a
 * ReportTypewriter. Tests step it with frame(), frames() or slideshowFrames(); each increments
 * frameNumber before stepping, so every trace event that event() records carries the frame it fell
 * in. The bench also gathers console output and exposes the screen and the DAC for comparison.
 */
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "pc/machine.h"
#include "scenes/report/picture_file.h"
#include "scenes/report/report_scroller.h"
#include "scenes/report/slideshow.h"
#include "show/extender_services.h"

namespace testing_support {

// Nine small pictures of the real widths, each with its own pixels and its own
// palette, packed as the show carries them.
struct FixturePictures {
    // Each picture is 168 rows of its width, so picture 0 alone takes 216 * 168 = 36288 bytes of
    // the block.
    static constexpr uint32_t kWidths[9] = {216, 220, 224, 292, 224, 220, 242, 278, 220};

    FixturePictures() {
        uint32_t offset = 0;
        for (uint8_t k = 0; k < 9; ++k) {
            const uint32_t w = kWidths[k];
            for (int b = 0; b < 4; ++b) {
                // Each table row is 8 bytes: the width, then the offset into the block, both as
                // 32-bit little-endian values. Row 1 holds width 220 (bytes 0xDC, 0, 0, 0) and
                // offset 36288.
                table[k * 8 + b] = static_cast<uint8_t>(w >> (8 * b));
                table[k * 8 + 4 + b] = static_cast<uint8_t>(offset >> (8 * b));
            }
            for (uint32_t i = 0; i < w * 168; ++i)
                block.push_back(pixelOf(k, i));
            offset += w * 168;
            // Only the first 744 bytes of each 768-byte record are filled, with values 0..63, and
            // the last 24 stay zero. The slideshow tests compare these 744 bytes with DAC bytes
            // 24..767, which are colours 8..255.
            for (uint32_t i = 0; i < 744; ++i)
                palettes[k * 768 + i] = static_cast<uint8_t>((k * 7 + i) % 64);
        }
    }

    static uint8_t pixelOf(uint8_t picture, uint32_t index) {
        // The result is always in 8..255, so picture pixels never use the colours below 8. For
        // example, pixelOf(1, 0) = 8 + 31 = 39. The index / 216 term shifts each 216-pixel run so
        // neighbouring rows differ.
        return static_cast<uint8_t>(8 + (picture * 31 + index * 7 + index / 216) % 248);
    }

    // The picture as it lies in the block.
    std::vector<uint8_t> picture(uint8_t k) const {
        uint32_t offset = 0;
        for (uint8_t i = 0; i < k; ++i)
            offset += kWidths[i] * 168;
        // The slice starts after the sizes of the pictures before k; for k = 2 it starts at (216 +
        // 220) * 168 = 73248.
        return {block.begin() + offset, block.begin() + offset + kWidths[k] * 168};
    }

    // "sarvok.exe": a load image of zeros, then the block.
    std::vector<uint8_t> executable() const {
        // Zeros fill the file up to PictureFile::kBlockStart, so the offsets in the table count
        // from there.
        std::vector<uint8_t> file(report::PictureFile::kBlockStart, 0);
        file.insert(file.end(), block.begin(), block.end());
        return file;
    }

    std::array<uint8_t, 72> table{};
    std::array<uint8_t, 9 * 768> palettes{};
    std::vector<uint8_t> block;
};

// A fresh machine with the report scene's elements on it, as Program wires
// them, and the trace events with the frame they fell in. A frame is one
// reportFrame and one slideshowFrame.
class ReportBench : public pc::TraceSink, public pc::ConsoleSink {
  public:
    // One trace event: the frame it fell in, its name, and its "picture" field or -1.
    struct Event {
        uint64_t frame;
        std::string name;
        int64_t picture;
    };

    // With served, DOS can open "sarvok.exe" holding the fixture pictures.
    explicit ReportBench(std::vector<uint8_t> text = {}, bool served = true)
        : text_(std::move(text)) {
        // Without served, nothing is written and the folder is not created, so opening
        // "sarvok.exe" fails inside the emulated DOS.
        if (served) {
            std::filesystem::create_directories(dir_);
            const std::vector<uint8_t> exe = pictures.executable();
            // The temporary stream closes at the end of the statement, which writes the file out
            // before the machine is built.
            std::ofstream(dir_ / "sarvok.exe", std::ios::binary)
                .write(reinterpret_cast<const char*>(exe.data()),
                       static_cast<std::streamsize>(exe.size()));
        }
        pc::MachineConfig config;
        config.dosDirectory = dir_.string();
        // The bench receives the machine's trace events and console writes through the two sink
        // interfaces it implements.
        config.trace = this;
        config.console = this;
        machine = std::make_unique<pc::Machine>(config);
        ext = std::make_unique<show::ExtenderServices>(machine->extender(), machine->ports(),
                                                       machine->memory());
        selector = ext->allocateSelector();
        // Points the selector at the VGA window, so the slideshow and the typewriter, which are
        // both given this selector, write into the bytes that screen() returns.
        ext->setSelectorBase(selector, pc::LinearMemory::kVgaWindow);
        file = std::make_unique<report::PictureFile>(*ext);
        slideshow = std::make_unique<report::Slideshow>(
            *ext, selector, *file, report::PictureTable(pictures.table.data()),
            report::PicturePalettes(pictures.palettes.data()));
        // The typewriter keeps a pointer into text_ and a reference to the slideshow, so picture
        // controls in the text turn into slideshow requests.
        typewriter = std::make_unique<report::ReportTypewriter>(
            *ext, selector, report::ReportText{text_.data(), static_cast<uint32_t>(text_.size())},
            *slideshow, report::PicturePalettes(pictures.palettes.data()));
    }
    // Removes the private folder, together with the picture file if one was written.
    ~ReportBench() override { std::filesystem::remove_all(dir_); }

    // One frame of the report scene's loop.
    void frame() {
        // Counting first means the events raised during this frame carry its number, starting at
        // 1.
        ++frameNumber;
        // The typewriter runs before the slideshow, so a picture request the typewriter makes is
        // handled by the slideshow in the same frame.
        typewriter->reportFrame();
        slideshow->slideshowFrame();
    }
    void frames(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i)
            frame();
    }
    // Slideshow steps alone, as frames.
    void slideshowFrames(uint64_t n) {
        // Steps only the slideshow and leaves the typewriter untouched, but still counts frames so
        // events stay dated.
        for (uint64_t i = 0; i < n; ++i) {
            ++frameNumber;
            slideshow->slideshowFrame();
        }
    }

    uint8_t* screen() { return machine->memory().at(pc::LinearMemory::kVgaWindow); }
    const std::array<uint8_t, 768>& dac() const { return machine->vga().dac(); }
    void setDac(uint8_t colour, uint8_t r, uint8_t g, uint8_t b) {
        // This is the standard VGA DAC write: the colour index goes to port 0x3C8, then red, green
        // and blue go to 0x3C9. Afterwards dac() holds them at 3 * colour.
        ext->outb(0x3C8, colour);
        ext->outb(0x3C9, r);
        ext->outb(0x3C9, g);
        ext->outb(0x3C9, b);
    }

    // Keeps the events of that name in the order they were recorded.
    std::vector<Event> named(const std::string& name) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.name == name) found.push_back(e);
        return found;
    }

    void event(const char* name, const pc::TraceField* fields, size_t count) override {
        // The picture field stays -1 when the event has no field named "picture".
        Event e{frameNumber, name, -1};
        for (size_t i = 0; i < count; ++i)
            if (std::string(fields[i].key) == "picture") e.picture = fields[i].number;
        events.push_back(e);
    }
    // Console output is appended in order, so tests can compare whole messages.
    void write(const char* text, size_t length) override { console.append(text, length); }

    FixturePictures pictures;
    uint64_t frameNumber = 0;
    std::vector<Event> events;
    std::string console;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<show::ExtenderServices> ext;
    uint16_t selector = 0;
    std::unique_ptr<report::PictureFile> file;
    std::unique_ptr<report::Slideshow> slideshow;
    std::unique_ptr<report::ReportTypewriter> typewriter;

  private:
    // The process id and the bench's own address give benches that exist at the same time
    // different folders.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("sarvok-report-" + std::to_string(getpid()) + "-" +
                                  std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::vector<uint8_t> text_;
};

} // namespace testing_support
