#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "pc/clock.h"
#include "pc/gf1_voice.h"
#include "pc/port_bus.h"
#include "pc/sinks.h"

namespace pc {

// The Gravis Ultrasound's GF1 synthesiser at its base port: voice and
// register select, the data ports, 1 MB of card memory and 32 voices, mixed
// to 44,100 Hz stereo. Output is rendered lazily: before anything the program
// writes takes effect, the samples due before that moment are made.
class Gf1 : public PortDevice {
  public:
    static constexpr uint32_t kMemorySize = 1u << 20;
    static constexpr int kVoices = 32;

    Gf1(const Clock& clock, uint16_t basePort, AudioSink* sink);

    uint16_t basePort() const { return base_; }
    void attach(PortBus& bus);
    // Renders the output up to time t and hands it to the sink.
    void renderUpTo(Time t);
    // Off: renderUpTo moves the voices on exactly as mixing would, but makes
    // no samples and hands the sink nothing (a run that is not heard yet).
    void setMixing(bool on) { mixing_ = on; }

    const Gf1Voice& voice(int v) const { return voices_[v]; }
    uint8_t memoryAt(uint32_t address) const { return memory_[address & Gf1Voice::kAddressMask]; }
    int activeVoices() const { return activeVoices_; }

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;
    uint16_t in16(uint16_t port) override;
    void out16(uint16_t port, uint16_t value) override;

  private:
    static constexpr size_t kBlockFrames = 1024;

    static bool wide(uint8_t reg);
    uint16_t readRegister(uint8_t reg);
    void writeRegister(uint8_t reg, uint16_t value);
    uint32_t memoryAddress() const { return dramAddress_ & Gf1Voice::kAddressMask; }
    bool audible() const;
    void renderSample();
    void flush();

    const Clock& clock_;
    uint16_t base_;
    AudioSink* sink_;
    std::vector<uint8_t> memory_;
    std::array<Gf1Voice, kVoices> voices_{};
    uint8_t voiceSelect_ = 0;
    uint8_t registerSelect_ = 0;
    uint8_t mixControl_ = 0;
    uint8_t reset_ = 0; // held in reset until the program lets it run
    uint8_t activeVoices_ = 14;
    uint32_t dramAddress_ = 0;
    uint64_t rendered_ = 0;
    bool mixing_ = true;
    std::array<int16_t, 2 * kBlockFrames> block_{};
    size_t blockFrames_ = 0;
};

} // namespace pc
