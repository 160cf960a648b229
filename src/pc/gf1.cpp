/*
 * Emulates the GF1 as a port device. The voice select and register select ports pick a target, and
 * the data ports read or write 8-bit or 16-bit registers; voice registers go to the selected
 * Gf1Voice. Sound is made lazily against the shared Clock: each write that can change the output
 * first calls renderUpTo(now), so every sample due before the change is mixed with the old
 * settings. Samples collect in 1024-frame stereo blocks and go to the AudioSink when a block fills
 * or a render call ends. With mixing off, the voices are only moved on.
 */
#include "pc/gf1.h"

#include <algorithm>

#include "pc/gf1_pan_law.h"

namespace pc {

namespace {

constexpr uint16_t kMixControl = 0x000;
constexpr uint16_t kStatus = 0x100;
constexpr uint16_t kVoiceSelect = 0x102;
constexpr uint16_t kRegisterSelect = 0x103;
constexpr uint16_t kDataLow = 0x104;
constexpr uint16_t kDataHigh = 0x105;
constexpr uint16_t kDramData = 0x107;

constexpr uint8_t kVoiceRegisters = 0x0E; // 0x00 to 0x0D, also read back at 0x80 and up
constexpr uint8_t kActiveVoices = 0x0E;
constexpr uint8_t kDramAddressLow = 0x43;
constexpr uint8_t kDramAddressHigh = 0x44;
constexpr uint8_t kReset = 0x4C;
constexpr uint8_t kReadActiveVoices = 0x8E;
constexpr uint8_t kVoiceIrqSource = 0x8F;

constexpr uint8_t kRun = 0x01;
constexpr uint8_t kOutputEnable = 0x02;
constexpr uint8_t kLineOutOff = 0x02;

int16_t clip(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Voice register n is read at n, as the program writes it, or at 0x80 + n.
bool isVoiceRegister(uint8_t reg) {
    // Masking bit 7 folds the read-back numbers onto the written ones, so 0x89 and 0x09 both mean
    // current volume.
    return (reg & 0x7F) < kVoiceRegisters;
}

} // namespace

Gf1::Gf1(const Clock& clock, uint16_t basePort, AudioSink* sink)
    : clock_(clock), base_(basePort), sink_(sink), memory_(kMemorySize, 0) {}

void Gf1::attach(PortBus& bus) {
    // Two blocks of 16 ports, at base and at base + 0x100; the port constants above are offsets
    // from base.
    bus.attach(base_, 0x10, this);
    bus.attach(uint16_t(base_ + 0x100), 0x10, this);
}

bool Gf1::wide(uint8_t reg) {
    const uint8_t r = isVoiceRegister(reg) ? reg & 0x7F : reg;
    // The 16-bit registers are frequency, the loop start and end halves, current volume, the
    // position halves and the low DRAM address; all others are 8-bit.
    return (r >= 0x01 && r <= 0x05) || r == 0x09 || r == 0x0A || r == 0x0B || r == kDramAddressLow;
}

uint16_t Gf1::readRegister(uint8_t reg) {
    if (isVoiceRegister(reg)) {
        renderUpTo(clock_.now); // position and the stopped bit as of now
        return voices_[voiceSelect_].read(reg & 0x7F);
    }
    switch (reg) {
    case kReset:
        return reset_;
    case kReadActiveVoices:
        // The count is stored as is and read back less one, with the top two bits set: 14 voices
        // reads as 0xCD.
        return static_cast<uint16_t>(0xC0 | (activeVoices_ - 1));
    case kVoiceIrqSource:
        return 0xE0; // no voice asks for an interrupt
    case kDramAddressLow:
        return static_cast<uint16_t>(dramAddress_);
    default: // DMA and sampling control, and the rest: nothing pending
        return 0;
    }
}

void Gf1::writeRegister(uint8_t reg, uint16_t value) {
    // Rendering first means the samples due before now still use the old register values.
    renderUpTo(clock_.now);
    if (reg < kVoiceRegisters) {
        voices_[voiceSelect_].write(reg, value);
        return;
    }
    switch (reg) {
    case kActiveVoices:
        // The low five bits hold the count less one, so 31 gives 32 voices.
        activeVoices_ = static_cast<uint8_t>((value & 0x1F) + 1);
        break;
    case kDramAddressLow:
        dramAddress_ = (dramAddress_ & 0xFF0000u) | value;
        break;
    case kDramAddressHigh:
        dramAddress_ = (dramAddress_ & 0xFFFFu) | (uint32_t(value & 0xFF) << 16);
        break;
    case kReset:
        reset_ = static_cast<uint8_t>(value);
        // Clearing the run bit stops all 32 voices, not only the active ones.
        if (!(reset_ & kRun))
            for (Gf1Voice& v : voices_)
                v.stop();
        break;
    default: // DMA, timers and sampling are not modelled
        break;
    }
}

uint8_t Gf1::in8(uint16_t port) {
    switch (port - base_) {
    case kStatus:
        return 0x00; // no interrupt pending
    case kVoiceSelect:
        return voiceSelect_;
    case kRegisterSelect:
        return registerSelect_;
    case kDataLow:
        return static_cast<uint8_t>(readRegister(registerSelect_));
    case kDataHigh: {
        const uint16_t v = readRegister(registerSelect_);
        // For a 16-bit register this port gives the high byte; for an 8-bit one, the whole value.
        return static_cast<uint8_t>(wide(registerSelect_) ? v >> 8 : v);
    }
    case kDramData:
        return memory_[memoryAddress()];
    default:
        return 0xFF;
    }
}

void Gf1::out8(uint16_t port, uint8_t value) {
    switch (port - base_) {
    case kMixControl:
        renderUpTo(clock_.now);
        mixControl_ = value;
        break;
    case kVoiceSelect:
        voiceSelect_ = value & 0x1F;
        break;
    case kRegisterSelect:
        registerSelect_ = value;
        break;
    case kDataLow: // the low byte of a 16-bit register
        // A low-byte write to an 8-bit register is ignored. For a 16-bit one the high byte is kept
        // by reading the register back first.
        if (wide(registerSelect_))
            writeRegister(registerSelect_,
                          static_cast<uint16_t>((readRegister(registerSelect_) & 0xFF00) | value));
        break;
    case kDataHigh: // an 8-bit register, or the high byte of a 16-bit one
        if (wide(registerSelect_))
            writeRegister(
                registerSelect_,
                static_cast<uint16_t>((readRegister(registerSelect_) & 0x00FF) | (value << 8)));
        else
            writeRegister(registerSelect_, value);
        break;
    case kDramData:
        renderUpTo(clock_.now);
        memory_[memoryAddress()] = value;
        break;
    default:
        break;
    }
}

uint16_t Gf1::in16(uint16_t port) {
    if (port - base_ == kDataLow && wide(registerSelect_)) return readRegister(registerSelect_);
    return PortDevice::in16(port);
}

void Gf1::out16(uint16_t port, uint16_t value) {
    if (port - base_ == kDataLow && wide(registerSelect_)) {
        writeRegister(registerSelect_, value);
        return;
    }
    PortDevice::out16(port, value);
}

bool Gf1::audible() const {
    return (reset_ & (kRun | kOutputEnable)) == (kRun | kOutputEnable) &&
           !(mixControl_ & kLineOutOff);
}

void Gf1::renderSample() {
    int32_t left = 0;
    int32_t right = 0;
    for (int v = 0; v < activeVoices_; ++v) {
        Gf1Voice& voice = voices_[v];
        if (!voice.running()) continue;
        const int64_t s = voice.next(memory_.data());
        // Pan gains are Q15: at pan 0 the left gain is 32768, which passes the full sample, and
        // the right gain is 0.
        left += static_cast<int32_t>((s * gf1PanLeft(voice.pan())) >> 15);
        right += static_cast<int32_t>((s * gf1PanRight(voice.pan())) >> 15);
    }
    const bool on = audible();
    // Voices still advance while output is muted, so muting never holds back their positions.
    block_[2 * blockFrames_] = on ? clip(left) : int16_t{0};
    block_[2 * blockFrames_ + 1] = on ? clip(right) : int16_t{0};
    if (++blockFrames_ == kBlockFrames) flush();
}

void Gf1::flush() {
    // With nothing pending this only resets the count, so it can be called after every render.
    if (sink_ && blockFrames_ > 0) sink_->writeAudio(block_.data(), blockFrames_);
    blockFrames_ = 0;
}

void Gf1::renderUpTo(Time t) {
    // Sample s sounds at s × kUnitsPerSample: every sample before t is due.
    const uint64_t due = (t + kUnitsPerSample - 1) / kUnitsPerSample;
    // rendered_ counts samples since the start, so a second call at the same time does nothing.
    if (rendered_ >= due) return;
    if (!mixing_) {
        // Only the active voices are moved, the same ones renderSample would advance, so positions
        // match a mixed run.
        for (int v = 0; v < activeVoices_; ++v)
            voices_[v].skip(due - rendered_);
        rendered_ = due;
        return;
    }
    while (rendered_ < due) {
        renderSample();
        ++rendered_;
    }
    // A partial block is handed over at the end of each call, so the sink never waits for a full
    // 1024 frames.
    flush();
}

} // namespace pc
