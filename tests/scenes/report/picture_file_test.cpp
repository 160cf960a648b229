/*
 * Tests the report scene's picture file: opening it, reading pictures at the offsets from the
 * picture table into the picture buffer, a read past the end, a missing file with its error
 * message, and reads after closing. buffer copies the first bytes of the picture buffer for
 * comparison.
 */
#include <gtest/gtest.h>

#include "report_rig.h"
#include "scenes/report/picture_buffer.h"

namespace {

using testing_support::FixturePictures;
using testing_support::ReportRig;

std::vector<uint8_t> buffer(const ReportRig& b, uint32_t count) {
    // Copies the first count bytes of the buffer.
    return {b.file->pictureBuffer(), b.file->pictureBuffer() + count};
}

TEST(PictureFile, ReadsEachPictureFromTheBlockAfterTheLoadImage) {
    ReportRig b;
    b.file->openPictureFile();
    ASSERT_NE(b.file->pictureFileHandle(), 0);
    const scenes::report::PictureTable table(b.pictures.table.data());
    // Picture 3 is read again after 5, so each read must replace the buffer's bytes rather than
    // depend on a fresh buffer.
    for (uint8_t k : {3, 5, 3, 8, 0}) {
        const scenes::report::PictureEntry e = table.entry(k);
        // A picture is width * 168 bytes; a width of 10 reads 1680.
        b.file->readPicture(e.offset, static_cast<uint16_t>(e.width * 168));
        ASSERT_EQ(buffer(b, e.width * 168), b.pictures.picture(k)) << "picture " << int{k};
    }
}

TEST(PictureFile, AShortReadKeepsTheRestOfTheBuffer) {
    ReportRig b;
    b.file->openPictureFile();
    const scenes::report::PictureTable table(b.pictures.table.data());
    const scenes::report::PictureEntry wide = table.entry(3);
    b.file->readPicture(wide.offset, static_cast<uint16_t>(wide.width * 168));
    const std::vector<uint8_t> before = buffer(b, scenes::report::PictureBuffer::kSize);
    // Past the end of the file: nothing arrives, nothing is overwritten.
    b.file->readPicture(400000, 1000);
    EXPECT_EQ(buffer(b, scenes::report::PictureBuffer::kSize), before);
}

TEST(PictureFile, AMissingFileLeavesHandleZeroAndSaysWhy) {
    ReportRig b({}, false);
    b.file->openPictureFile();
    EXPECT_EQ(b.file->pictureFileHandle(), 0);
    // Error 2 is the code this test pairs with the "file not found" text.
    EXPECT_EQ(b.file->openError(), 2);
    b.file->printOpenFailure();
    EXPECT_EQ(b.console.rfind("Cannot open sarvok.exe: file not found.", 0), 0u) << b.console;
    EXPECT_EQ(b.console.find('$'), std::string::npos);
}

TEST(PictureFile, TheFileIsClosedAtTheEnd) {
    ReportRig b;
    b.file->openPictureFile();
    b.file->closePictureFile();
    // A read after the close reaches nothing.
    b.file->readPicture(0, 100);
    // Nothing is read after the close, so the buffer's first 100 bytes are still zero.
    EXPECT_EQ(buffer(b, 100), std::vector<uint8_t>(100, 0));
}

} // namespace
