#pragma once
#include <string>

namespace host {

// How the recorder hands pictures to an encoder.
enum class PictureFormat {
    Yuv420, // 4:2:0, BT.601 limited range: what every player takes
    Bgr0,   // 32-bit B, G, R, 0: exact colours
    Pal8,   // the show's indices with its palette: exact colours, a quarter of the bytes
};

// One way of encoding a recording: the container, the video encoder and its
// settings. Sound follows the container: FLAC in Matroska, AAC in MP4.
struct VideoCodec {
    const char* name;    // as --record-codec takes it
    bool matroska;       // else MP4
    const char* encoder; // FFmpeg's name for it
    PictureFormat format;
    const char* options; // the encoder's options: key=value pairs joined by ':'
};

// The codec a container gets when none is asked for.
const VideoCodec& defaultVideoCodec(bool matroska);
// Null when no codec has that name.
const VideoCodec* findVideoCodec(const std::string& name);
// The names findVideoCodec knows, for messages: "a, b or c".
std::string videoCodecNames();

} // namespace host
