#pragma once
#include "pc/file_source.h"
#include "runner/picture_block.h"
#include "runner/show_executable.h"

namespace testing_support {

// "sarvok.exe" as every front serves it: the load image, then the pictures.
inline pc::FileSource* servedExecutable() {
    static runner::ShowExecutable executable(runner::packedPictureBlock());
    return &executable;
}

} // namespace testing_support
