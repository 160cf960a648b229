// Encoding cost per frame of the recorder alone, on made-up frames that change
// the way the show's do: a character typed, a sprite moved, a palette faded.
// Built on demand: cmake --build build --target record-frames
// Usage: build/bench/record-frames [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/video_recorder.h"

namespace {

constexpr uint32_t kWidth = 320, kRows = 204;

// A busy picture: gradients with some noise, as a rendered photograph has.
void paint(std::vector<uint8_t>& pixels, std::vector<uint8_t>& dac) {
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] =
            static_cast<uint8_t>((i % kWidth) / 3 + (i / kWidth) / 5 + ((i * 2654435761u) >> 29));
    for (size_t i = 0; i < dac.size(); ++i)
        dac[i] = static_cast<uint8_t>(i * 7 % 64);
}

void change(int kind, int frame, std::vector<uint8_t>& pixels, std::vector<uint8_t>& dac) {
    if (kind == 0) { // one 8 x 8 character in the text window
        const int x = frame * 8 % 312, y = 172 + frame * 8 / 312 % 4 * 8;
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                pixels[size_t(y + dy) * kWidth + size_t(x + dx)] ^= 0x55;
    } else if (kind == 1) { // a 24 x 20 sprite walking
        const int x = frame * 2 % 290;
        for (int dy = 0; dy < 20; ++dy)
            for (int dx = 0; dx < 24; ++dx)
                pixels[size_t(150 + dy) * kWidth + size_t(x + dx)] = static_cast<uint8_t>(dx + dy);
    } else if (kind == 2) { // every colour of the picture faded one step
        for (size_t i = 24; i < dac.size(); ++i)
            dac[i] = static_cast<uint8_t>((dac[i] + 1) % 64);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const char* kinds[] = {"character typed", "sprite moved", "palette faded", "still"};
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::printf("recorder alone, %d frames of 320 x 204 at scale 4 each\n", frames);
    for (const char* extension : {".mp4", ".mkv"}) {
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<uint8_t> pixels(kWidth * kRows), dac(768);
            paint(pixels, dac);
            const std::string path =
                (dir / ("sarvok-record-frames" + std::string(extension))).string();
            std::string why;
            auto recorder = host::VideoRecorder::open(path, 4, nullptr, why);
            if (!recorder || !recorder->openFile(why) ||
                !recorder->start(kWidth, kRows, {125875, 2108}, 0, why)) {
                std::fprintf(stderr, "record-frames: %s\n", why.c_str());
                return 1;
            }
            const std::vector<int16_t> silence(2 * 739, 0);
            const auto wall = std::chrono::steady_clock::now();
            const std::clock_t cpu = std::clock();
            for (int f = 0; f < frames; ++f) {
                change(kind, f, pixels, dac);
                recorder->addFrame({pixels.data(), kWidth, kRows, dac.data()});
                recorder->addAudio(silence.data(), 739);
            }
            if (!recorder->finish(why)) {
                std::fprintf(stderr, "record-frames: %s\n", why.c_str());
                return 1;
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
            const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC / frames;
            std::printf("%s %-16s %6.0f frames/s = %5.1fx real time; CPU %5.1f ms a frame\n",
                        extension, kinds[kind], frames / seconds, frames / seconds / 59.71, cpuMs);
            std::filesystem::remove(path);
        }
    }
    return 0;
}
