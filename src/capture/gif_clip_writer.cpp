/*
 * Writes a GIF89a clip that keeps every other frame of the show, each as the smallest rectangle
 * changed since the last image written. shown_ holds the RGB value of each pixel as last written
 * and is compared with each new frame. The image is built in held_ and written only when the next
 * changed frame or the end arrives, because only then is its delay known. Unchanged pixels inside
 * the rectangle take an index that no changed pixel uses, marked transparent, when such an index
 * exists.
 */
#include "capture/gif_clip_writer.h"

#include <algorithm>
#include <cstring>

#include "runner/colour.h"

namespace host {

namespace {

constexpr uint32_t kNothingShown = 0xFFFFFFFF; // no RGB value: every pixel differs from it

// Little-endian, as GIF stores its 16-bit fields.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

uint32_t rgbOf(const uint8_t* table, uint8_t index) {
    const uint8_t* c = table + 3 * index;
    // Three bytes a colour: for example, 10, 20, 30 gives 0x0A141E.
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

} // namespace

void GifClipWriter::encode(const pc::FrameView& view, uint64_t index) {
    // Odd frames are dropped, so each image lasts at least two of the show's frames.
    if (index % 2 != 0) return;
    for (size_t i = 0; i < sizeof table_; ++i)
        table_[i] = runner::dacTo8Bit(view.dac768[i]);
    if (index == 0) {
        // The first frame's colours become the global table; later frames with other colours carry
        // a table of their own.
        std::memcpy(globalTable_, table_, sizeof table_);
        // No pixel can equal kNothingShown, so the whole first frame counts as changed.
        shown_.assign(size_t{width_} * height_, kNothingShown);
        writeHeader();
    }
    bool used[256] = {};
    const Rectangle changed = changedRectangle(view, used);
    if (changed.right == 0) return; // as shown: the frame held back lasts longer
    // The image held back is written only now, since this index is where it ends.
    if (!held_.empty()) writeHeld(index);
    // Any index that no changed pixel uses can stand for "as it was".
    const auto unused = std::find(std::begin(used), std::end(used), false);
    // -1 when all 256 indices are used; each pixel is then written as it is.
    heldTransparent_ = unused == std::end(used) ? -1 : int(unused - std::begin(used));
    heldStart_ = index;
    holdImage(view, changed);
}

GifClipWriter::Rectangle GifClipWriter::changedRectangle(const pc::FrameView& view,
                                                         bool (&used)[256]) const {
    // A frame of another size than the first changes only what it covers.
    const uint32_t width = std::min(width_, view.width);
    const uint32_t height = std::min(height_, view.rows);
    Rectangle r{width, height, 0, 0};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t pixel = view.pixels[size_t{y} * view.width + x];
            // The comparison is by RGB, not by index, so a palette change that leaves a pixel's
            // colour as it was is no change.
            if (rgbOf(table_, pixel) == shown_[size_t{y} * width_ + x]) continue;
            used[pixel] = true;
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x + 1);
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
}

void GifClipWriter::holdImage(const pc::FrameView& view, const Rectangle& r) {
    const bool ownTable = std::memcmp(table_, globalTable_, sizeof table_) != 0;
    held_.clear();
    held_.push_back(0x2C);
    put16(held_, r.left * scale_);
    put16(held_, r.top * scale_);
    put16(held_, (r.right - r.left) * scale_);
    put16(held_, (r.bottom - r.top) * scale_);
    // 0x87 sets the local-table flag with size field 7, that is 2^(7+1) = 256 entries.
    held_.push_back(ownTable ? 0x87 : 0x00); // a table of 256 entries
    if (ownTable) held_.insert(held_.end(), table_, table_ + sizeof table_);
    lzw_.begin(held_);
    row_.resize(size_t{r.right - r.left} * scale_);
    for (uint32_t y = r.top; y < r.bottom; ++y) {
        for (uint32_t x = r.left; x < r.right; ++x) {
            uint8_t pixel = view.pixels[size_t{y} * view.width + x];
            uint32_t& shown = shown_[size_t{y} * width_ + x];
            const uint32_t rgb = rgbOf(table_, pixel);
            // A pixel that already shows this colour becomes transparent, so the image below it
            // stays visible.
            if (rgb == shown && heldTransparent_ >= 0)
                pixel = static_cast<uint8_t>(heldTransparent_);
            shown = rgb;
            // Each pixel is widened to scale_ columns; the loop below repeats the row scale_
            // times.
            std::fill_n(row_.begin() + size_t{x - r.left} * scale_, scale_, pixel);
        }
        for (uint32_t repeat = 0; repeat < scale_; ++repeat)
            for (const uint8_t pixel : row_)
                lzw_.put(pixel);
    }
    lzw_.end();
}

void GifClipWriter::writeHeader() {
    std::vector<uint8_t> h = {'G', 'I', 'F', '8', '9', 'a'};
    put16(h, width_ * scale_);
    put16(h, height_ * scale_);
    h.push_back(0xF7); // a global table of 256 entries, 8 bits a component
    h.push_back(0);    // background index
    h.push_back(0);    // square pixels
    h.insert(h.end(), globalTable_, globalTable_ + sizeof globalTable_);
    // Loop for ever.
    const uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                            'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    h.insert(h.end(), loop, loop + sizeof loop);
    file_.write(h.data(), h.size());
}

void GifClipWriter::writeHeld(uint64_t endIndex) {
    // Only a clip's last frame can be a single frame long, under 2 cs: a
    // browser would hold it for 10.
    const uint64_t delay =
        std::clamp<uint64_t>(startOf(endIndex, 100) - startOf(heldStart_, 100), 2, 0xFFFF);
    const bool transparent = heldTransparent_ >= 0;
    const uint8_t control[] = {0x21,
                               0xF9,
                               4,
                               static_cast<uint8_t>(1 << 2 | (transparent ? 1 : 0)), // kept
                               static_cast<uint8_t>(delay),
                               static_cast<uint8_t>(delay >> 8),
                               static_cast<uint8_t>(transparent ? heldTransparent_ : 0),
                               0};
    file_.write(control, sizeof control);
    file_.write(held_.data(), held_.size());
}

void GifClipWriter::end(uint64_t frames) {
    // The last image ends at the clip's frame count, which can be odd and so one frame past the
    // image's start.
    if (!held_.empty()) writeHeld(frames);
    // 0x3B is the GIF trailer that ends the file.
    file_.put(0x3B);
}

} // namespace host
