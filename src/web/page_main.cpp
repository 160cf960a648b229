// The show on a web page: the core runner with the page's outputs. page.js
// calls sarvok_play as soon as the page has loaded (the show then holds on
// its first picture until the start button), and again to play it again; it
// resolves when the show has ended.
#include <emscripten.h>
#include <vector>

#include "runner/picture_block.h"
#include "runner/show_marks.h"
#include "web/page_outputs.h"

// In the marks worker (marks_worker.js), where Module.page is the worker's.
EM_JS(void, pageMarks, (double lastFrame, double sceneChange, const double* pictures, int count), {
    Module.page.marks(lastFrame, sceneChange,
                      Array.from(HEAPF64.subarray(pictures >> 3, (pictures >> 3) + count)));
});

namespace {

std::vector<runner::KeyAtFrame> marksPresses;

runner::RunConfig pageConfig() {
    runner::RunConfig config;
    // The card is always there; where the browser plays no sound, the page's clock keeps the pace.
    config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    return config;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int sarvok_play(double startAt) {
    runner::RunConfig config = pageConfig();
    config.startAt = startAt >= 1 ? static_cast<uint64_t>(startAt) : 1;
    web::PageOutputs outputs;
    runner::CoreRunner core(config, outputs);
    outputs.attach(core);
    return core.run();
}

// The seek bar's marks are found in a worker, so that the page does not stop
// for them: it hands over the viewer's presses one by one, then asks.
extern "C" EMSCRIPTEN_KEEPALIVE void sarvok_marks_press(double frame, int byte) {
    marksPresses.push_back({static_cast<uint64_t>(frame), static_cast<uint8_t>(byte)});
}

extern "C" EMSCRIPTEN_KEEPALIVE void sarvok_marks() {
    const runner::ShowMarks marks = runner::findMarks(pageConfig(), marksPresses);
    marksPresses.clear();
    std::vector<double> pictures(marks.pictures.begin(), marks.pictures.end());
    pageMarks(static_cast<double>(marks.lastFrame), static_cast<double>(marks.sceneChange),
              pictures.data(), static_cast<int>(pictures.size()));
}
