#pragma once
#include <cstdint>

#include "services/dos_area.h"

namespace scenes::report {

// The load buffer: the picture read last, packed row after row. It lies in
// conventional memory because DOS reads into it; zero at program start.
struct PictureBuffer {
    static constexpr uint32_t kOffset = services::DosArea::kPictureBuffer; // from the program base
    static constexpr uint32_t kSize = services::DosArea::kPictureBufferSize;
};

static_assert(PictureBuffer::kSize == 50424, "292 x 168 must fit, with room to spare");

} // namespace scenes::report
