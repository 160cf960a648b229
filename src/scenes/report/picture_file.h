#pragma once
#include <cstdint>

#include "services/extender_services.h"

namespace scenes::report {

// The show's own executable, which carries the pictures in a block after its
// load image. Opened once at start-up, read once per picture change, closed
// at shutdown; all through DOS.
class PictureFile {
  public:
    static constexpr char kFileName[] = "sarvok.exe";
    static constexpr uint32_t kBlockStart = 392311; // the load image's size

    explicit PictureFile(services::ExtenderServices& ext);

    // Stores the handle, or 0 and the DOS error code when the open fails.
    void openPictureFile();
    // Reads count bytes from the picture block's offset into the PictureBuffer.
    // Neither the seek nor the read is examined.
    void readPicture(uint32_t offset, uint16_t count);
    void closePictureFile();

    // Prints, through DOS, why the file did not open. Text mode only.
    void printOpenFailure();

    uint16_t pictureFileHandle() const { return pictureFileHandle_; }
    uint16_t openError() const { return openError_; }
    // The buffer, as the show reaches it.
    const uint8_t* pictureBuffer() const;

  private:
    uint32_t address(uint32_t offsetFromBase) const { return ext_.programBase() + offsetFromBase; }
    void pointAt(services::RealModeCall& regs, uint32_t offsetFromBase) const;

    services::ExtenderServices& ext_;
    uint16_t pictureFileHandle_ = 0;
    uint16_t openError_ = 0;
};

} // namespace scenes::report
