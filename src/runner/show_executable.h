#pragma once
#include <cstdint>
#include <span>

#include "pc/file_source.h"

namespace runner {

// The one file the show opens: its own executable "sarvok.exe", a load image
// followed by the picture block. The load image is only a stand-in (an MZ
// header that gives its size, then zeros): the show reads nothing of it.
class ShowExecutable final : public pc::FileSource {
  public:
    static constexpr const char* kName = "sarvok.exe";
    static constexpr uint32_t kLoadImageSize = 392311; // 766 pages of 512 and 119 bytes

    explicit ShowExecutable(std::span<const uint8_t> pictureBlock) : pictureBlock_(pictureBlock) {}

    int open(const char* name) override;
    uint32_t size(int file) const override;
    uint32_t read(int file, uint32_t offset, uint8_t* out, uint32_t count) const override;

  private:
    std::span<const uint8_t> pictureBlock_;
};

} // namespace runner
