#pragma once
#include <cstddef>
#include <cstdint>

namespace runner {

// A 6-bit DAC component as an 8-bit one: v × 255 / 63, rounded. Every picture
// that leaves the machine (window, screenshot, video) goes through this.
constexpr uint8_t dacTo8Bit(uint8_t v) {
    return static_cast<uint8_t>((v * 255 + 31) / 63);
}

// How a 32-bit pixel holds its colour: 0xAARRGGBB, as SDL, libwebp and
// FFmpeg's BGR0 take it, or 0xAABBGGRR, a canvas's R, G, B, A bytes.
enum class PixelOrder { Argb, Abgr };

// The DAC's 256 colours (768 6-bit components) as opaque 32-bit pixels: the
// palette of every 32-bit picture (window, page, video, WebP).
constexpr void dacToPixels(const uint8_t* dac768, uint32_t* pixels, PixelOrder order) {
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t r = dacTo8Bit(dac768[3 * i]);
        const uint32_t g = dacTo8Bit(dac768[3 * i + 1]);
        const uint32_t b = dacTo8Bit(dac768[3 * i + 2]);
        pixels[i] = 0xFF000000u | g << 8 | (order == PixelOrder::Argb ? r << 16 | b : b << 16 | r);
    }
}

} // namespace runner
