#pragma once
#include <cstdint>
#include <string>

#include "pc/frame_view.h"

namespace host {

// A frame as an 8-bit indexed PNG whose palette is the VGA DAC.
bool writeIndexedPng(const std::string& path, const pc::FrameView& frame, std::string& why);

} // namespace host
