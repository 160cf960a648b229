#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// FFV1 (version 3) codes each slice of a frame on its own, and when every
// frame is a key frame a slice's bytes depend on its pixels alone. So a slice
// whose pixels did not change can take its bytes from the frame before: the
// encoder sees those slices black, which costs next to nothing, and their
// bytes are put back into its packet. A show whose frames are mostly still
// records several times faster this way.
class Ffv1Slices {
  public:
    // FFmpeg lays 16 slices out as 4 × 4 (the only grid it allows for 16).
    static constexpr uint32_t kColumns = 4;
    static constexpr uint32_t kRows = 4;
    static constexpr int kCount = kColumns * kRows;
    static constexpr bool kChecksums = true; // each slice ends with a CRC

    // Pictures of width × height pixels, 4 bytes each, packed.
    Ffv1Slices(uint32_t width, uint32_t height);

    // Which slices of current differ from previous (all, the first time).
    void compare(const uint8_t* current, const uint8_t* previous);
    bool anyChanged() const;
    // Whether unchanged slices can come from the cache in the next packet.
    bool canSplice() const;
    // The encoder's input: current, with the unchanged slices black when splicing.
    void fill(const uint8_t* current, bool splicing, uint8_t* data, int linesize) const;
    // Takes the encoder's packet for the frame last compared. Returns the
    // packet to write in whole: as it is, or with the cached slices put back
    // when splicing; false when the packet cannot be taken apart.
    bool take(const uint8_t* data, size_t size, bool splicing, std::vector<uint8_t>& whole);

  private:
    struct Rect {
        uint32_t x0, x1, y0, y1;
    };
    bool split(const uint8_t* data, size_t size);

    uint32_t width_;
    std::array<Rect, kCount> rects_;
    std::array<bool, kCount> changed_{};
    bool compared_ = false;
    bool cached_ = false;
    std::array<std::vector<uint8_t>, kCount> cache_;
    std::array<std::pair<size_t, size_t>, kCount> pieces_{}; // offset, size in the last packet
};

} // namespace host
