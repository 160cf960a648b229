#include "web/page_outputs.h"

#include <emscripten.h>
#include <vector>

#include "runner/colour.h"

// The page's side (page.js, reached as Module.page).
EM_JS(void, pagePresent, (const uint32_t* rgba, uint32_t width, uint32_t rows, double number), {
    Module.page.present(HEAPU8.subarray(rgba, rgba + width * rows * 4), width, rows, number);
});
// frames is a byte address into the wasm heap: the page reads the samples through a view.
EM_JS(void, pageSound, (const int16_t* frames, uint32_t count),
      { Module.page.sound(HEAP16.subarray(frames >> 1, (frames >> 1) + 2 * count), count); });
EM_JS(void, pageConsole, (const char* text, uint32_t length),
      { Module.page.console(UTF8ToString(text, length)); });
EM_JS(void, pageCaptionLine, (double cue, const char* text),
      { Module.page.captionLine(cue, UTF8ToString(text)); });
EM_JS(void, pageCaptionCue, (double cue), { Module.page.captionCue(cue); });
EM_JS(int, pageNextKey, (), { return Module.page.nextKey(); });
// What the page wants next: 0 go on, or a frame number to seek there.
EM_ASYNC_JS(double, pageWaitFrame, (double frame, double virtualMillis),
            { return await Module.page.waitFrame(frame, virtualMillis); });
// The viewer's presses as frame, byte, frame, byte ...
EM_JS(void, pagePresses, (const double* pairs, int count),
      { Module.page.presses(Array.from(HEAPF64.subarray(pairs >> 3, (pairs >> 3) + 2 * count))); });

namespace web {

void PageOutputs::frame(uint64_t number, const pc::FrameView& view) {
    rgba_.resize(size_t(view.width) * view.rows);
    // WebAssembly is little-endian: each word lies in memory as R, G, B, A.
    uint32_t palette[256];
    runner::dacToPixels(view.dac768, palette, runner::PixelOrder::Abgr);
    for (size_t i = 0; i < rgba_.size(); ++i)
        rgba_[i] = palette[view.pixels[i]];
    pagePresent(rgba_.data(), view.width, view.rows, static_cast<double>(number));
}

void PageOutputs::audio(const int16_t* frames, size_t frameCount) {
    sound_.insert(sound_.end(), frames, frames + 2 * frameCount);
}

void PageOutputs::console(const char* text, size_t length) {
    pageConsole(text, static_cast<uint32_t>(length));
}

void PageOutputs::captionLine(uint64_t, uint64_t cue, const char* text) {
    pageCaptionLine(static_cast<double>(cue), text);
}

void PageOutputs::captionCue(const runner::CaptionCue& cue) {
    pageCaptionCue(static_cast<double>(cue.number));
}

void PageOutputs::trace(uint64_t, const char*, const pc::TraceField*, size_t) {}

bool PageOutputs::betweenFrames(pc::Time now) {
    pageSound(sound_.data(), static_cast<uint32_t>(sound_.size() / 2));
    sound_.clear();
    const double millis = static_cast<double>(pc::periodsIn(now, 1, 1000000)) / 1000.0;
    // Esc is the one key the show knows: its presses and releases move the seek bar's marks.
    int escapes = 0;
    for (const runner::KeyAtFrame& key : core_->keys().presses())
        escapes += (key.byte & 0x7F) == 0x01;
    if (escapes != escapes_) {
        escapes_ = escapes;
        std::vector<double> pairs;
        for (const runner::KeyAtFrame& key : core_->keys().presses()) {
            pairs.push_back(static_cast<double>(key.frame));
            pairs.push_back(key.byte);
        }
        pagePresses(pairs.data(), static_cast<int>(pairs.size() / 2));
    }
    const double next = pageWaitFrame(static_cast<double>(core_->frame()), millis);
    if (next > 0) {
        core_->seek(static_cast<uint64_t>(next));
        return true;
    }
    for (int byte = pageNextKey(); byte >= 0; byte = pageNextKey())
        core_->pressKey(static_cast<uint8_t>(byte));
    return true;
}

} // namespace web
