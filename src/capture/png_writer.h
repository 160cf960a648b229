#pragma once
#include <cstdint>
#include <string>

#include "capture/output_file.h"
#include "pc/frame_view.h"

namespace host {

// A frame as an 8-bit indexed PNG whose palette is the VGA DAC, into an open
// file; false (the reason in the file's failure) if it could not be written.
bool writeIndexedPng(OutputFile& file, const pc::FrameView& frame);
// The same as a whole file at path, for the tools.
bool writeIndexedPng(const std::string& path, const pc::FrameView& frame, std::string& why);

} // namespace host
