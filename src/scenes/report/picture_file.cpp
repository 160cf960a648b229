/*
 * Reaches the picture block through DOS calls made in real mode, with the file name, the failure
 * message and the picture buffer kept in the DOS area at fixed offsets from the program base. The
 * constructor puts the name there; openPictureFile keeps the handle or the error code; readPicture
 * seeks and reads into the PictureBuffer; printOpenFailure turns the error code into text.
 */
#include "scenes/report/picture_file.h"

#include <cstring>

#include "scenes/report/picture_buffer.h"
#include "services/dos_area.h"

namespace scenes::report {

namespace {

constexpr uint8_t kDos = 0x21;

// DOS error codes of an open, in words.
const char* openErrorText(uint16_t code) {
    // Any code without a case of its own gets the last text.
    switch (code) {
    case 2:
        return "file not found";
    case 3:
        return "path not found";
    case 4:
        return "too many open files";
    case 5:
        return "access denied";
    case 12:
        return "access mode not allowed";
    default:
        return "DOS refused it";
    }
}

// Copies text to out, never past end (which stays free for the "$").
void append(char*& out, const char* end, const char* text) {
    // Text that does not fit is cut off, and the caller still writes its "$" at out.
    while (*text && out != end)
        *out++ = *text++;
}

} // namespace

PictureFile::PictureFile(services::ExtenderServices& ext) : ext_(ext) {
    // sizeof counts the terminating zero, which DOS needs to find the end of the name.
    std::memcpy(ext_.linear(address(services::DosArea::kPictureFileName)), kFileName,
                sizeof kFileName);
}

void PictureFile::pointAt(services::RealModeCall& regs, uint32_t offsetFromBase) const {
    const uint32_t linear = address(offsetFromBase);
    // DOS takes the address as DS:DX, so the linear address is split into a segment and an offset.
    regs.ds = services::realModeSegment(linear);
    regs.setDx(services::realModeOffset(linear));
}

void PictureFile::openPictureFile() {
    services::RealModeCall regs{};
    regs.setAx(0x3D00); // open existing, read only
    pointAt(regs, services::DosArea::kPictureFileName);
    const bool failed = ext_.realModeInterrupt(kDos, regs);
    // On failure AX holds the DOS error code instead of a handle, so the two are kept apart.
    pictureFileHandle_ = failed ? 0 : regs.ax();
    openError_ = failed ? regs.ax() : 0;
    ext_.trace("picture_file_open",
               {{"handle", int64_t{pictureFileHandle_}}, {"error", int64_t{openError_}}});
}

void PictureFile::readPicture(uint32_t offset, uint16_t count) {
    const uint32_t position = kBlockStart + offset;
    services::RealModeCall seek{};
    seek.setAx(0x4200); // from the start of the file
    seek.setBx(pictureFileHandle_);
    // The position goes in CX:DX: offset 1000 gives 393311 = 0x6005F, so CX is 0x0006 and DX is
    // 0x005F.
    seek.setCx(static_cast<uint16_t>(position >> 16));
    seek.setDx(static_cast<uint16_t>(position));
    ext_.realModeInterrupt(kDos, seek);

    services::RealModeCall read{};
    read.setAh(0x3F);
    read.setBx(pictureFileHandle_);
    read.setCx(count);
    pointAt(read, PictureBuffer::kOffset);
    ext_.realModeInterrupt(kDos, read);
}

void PictureFile::closePictureFile() {
    services::RealModeCall regs{};
    regs.setAh(0x3E);
    regs.setBx(pictureFileHandle_);
    ext_.realModeInterrupt(kDos, regs);
}

void PictureFile::printOpenFailure() {
    char* out =
        reinterpret_cast<char*>(ext_.linear(address(services::DosArea::kOpenFailureMessage)));
    // One byte short of the area, so the "$" that DOS function 09h stops at always fits.
    const char* end = out + services::DosArea::kOpenFailureMessageSize - 1;
    for (const char* part :
         {"Cannot open ", kFileName, ": ", openErrorText(openError_),
          ".\r\nThe pictures are in it: start the show in the folder that holds ", kFileName,
          ".\r\n"})
        append(out, end, part);
    *out = '$';

    services::RealModeCall regs{};
    regs.setAh(0x09);
    pointAt(regs, services::DosArea::kOpenFailureMessage);
    ext_.realModeInterrupt(kDos, regs);
}

const uint8_t* PictureFile::pictureBuffer() const {
    return ext_.linear(address(PictureBuffer::kOffset));
}

} // namespace scenes::report
