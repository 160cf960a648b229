#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/packed.h"
#include "scenes/opening/drawing.h"

namespace testing_support {

// What lines 124..203 of the screen should hold: the ground backdrop (with its
// offset of 24), and sprites laid over it in drawing order. A reference drawn
// pixel by pixel, independent of the scene's drawing code.
class GroundRegion {
  public:
    static constexpr uint32_t kFirstLine = 124;
    static constexpr uint32_t kLines = 80;

    GroundRegion() : pixels_(320 * kLines) {
        for (size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = static_cast<uint8_t>(assets::GroundBackdrop[i] + 24);
    }

    // A sprite at (column, line), value 0 transparent, clipped at the right
    // edge; mirrored, screen column column + i shows source column width - 1 - i.
    void overlay(const uint8_t* image, uint32_t pitch, uint32_t width, uint32_t height,
                 uint32_t column, uint32_t line, uint8_t offset, bool mirrored) {
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t i = 0; i < width && column + i < 320; ++i) {
                const uint8_t v = image[y * pitch + (mirrored ? width - 1 - i : i)];
                if (v != 0) set(column + i, line + y, static_cast<uint8_t>(v + offset));
            }
    }

    void set(uint32_t column, uint32_t line, uint8_t value) {
        pixels_[(line - kFirstLine) * 320 + column] = value;
    }
    uint8_t at(uint32_t column, uint32_t line) const {
        return pixels_[(line - kFirstLine) * 320 + column];
    }

    // The first few pixels where the screen differs, as "(column, line) screen/expected".
    std::string differences(const uint8_t* screen) const {
        std::string out;
        int shown = 0;
        for (uint32_t line = kFirstLine; line < kFirstLine + kLines; ++line)
            for (uint32_t column = 0; column < 320; ++column) {
                const uint8_t got = screen[line * 320 + column];
                if (got == at(column, line)) continue;
                if (shown++ < 8)
                    out += "(" + std::to_string(column) + ", " + std::to_string(line) + ") " +
                           std::to_string(got) + "/" + std::to_string(at(column, line)) + " ";
            }
        if (shown > 8) out += "and " + std::to_string(shown - 8) + " more";
        return out;
    }

  private:
    std::vector<uint8_t> pixels_;
};

// Puts the backdrop on the screen, as the ground element leaves it (the empty
// part above the strip then shows colour 24 instead of 0; both are black).
inline void drawBackdrop(uint8_t* screen) {
    scenes::opening::restoreBackdrop(screen, 0, GroundRegion::kFirstLine, 320,
                                     GroundRegion::kLines);
}

} // namespace testing_support
