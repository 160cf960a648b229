// The show on a web page: the core runner with the page's outputs. page.js
// calls sarvok_play once, after the start button; it resolves when the show
// has ended.
#include <emscripten.h>

#include "runner/picture_block.h"
#include "web/page_outputs.h"

extern "C" EMSCRIPTEN_KEEPALIVE int sarvok_play(int withSound) {
    runner::RunConfig config;
    if (withSound) config.gusBase = 0x220;
    config.pictureBlock = runner::packedPictureBlock();
    web::PageOutputs outputs;
    runner::CoreRunner core(config, outputs);
    outputs.attach(core);
    return core.run();
}
