#include "pc/gf1.h"

#include <algorithm>

#include "pc/gf1_pan_law.h"
#include "pc/gf1_registers.h"

namespace pc {

using namespace gf1;

namespace {

int16_t clip(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Voice register n is read at n, as the program writes it, or at kReadVoice + n.
uint8_t withoutReadBit(uint8_t reg) {
    return static_cast<uint8_t>(reg & ~kReadVoice);
}

bool isVoiceRegister(uint8_t reg) {
    return withoutReadBit(reg) < kVoiceRegisters;
}

} // namespace

Gf1::Gf1(const Clock& clock, uint16_t basePort, AudioSink* sink)
    : clock_(clock), base_(basePort), sink_(sink), memory_(kMemorySize, 0) {}

void Gf1::attach(PortBus& bus) {
    bus.attach(base_, kPortBlock, this);
    bus.attach(uint16_t(base_ + kSecondBlock), kPortBlock, this);
}

bool Gf1::wide(uint8_t reg) {
    const uint8_t r = isVoiceRegister(reg) ? withoutReadBit(reg) : reg;
    return (r >= kFrequencyControl && r <= kEndLow) || r == kCurrentVolume || r == kPositionHigh ||
           r == kPositionLow || r == kDramAddressLow;
}

uint16_t Gf1::readRegister(uint8_t reg) {
    if (isVoiceRegister(reg)) {
        renderUpTo(clock_.now); // position and the stopped bit as of now
        return voices_[voiceSelect_].read(withoutReadBit(reg));
    }
    switch (reg) {
    case kReset:
        return reset_;
    case kReadActiveVoices:
        return static_cast<uint16_t>(kActiveVoicesReadBits | (activeVoices_ - 1));
    case kVoiceIrqSource:
        return kNoVoiceIrq;
    case kDramAddressLow:
        return static_cast<uint16_t>(dramAddress_);
    default: // DMA and sampling control, and the rest: nothing pending
        return 0;
    }
}

void Gf1::writeRegister(uint8_t reg, uint16_t value) {
    renderUpTo(clock_.now);
    if (reg < kVoiceRegisters) {
        voices_[voiceSelect_].write(reg, value);
        return;
    }
    switch (reg) {
    case kActiveVoices:
        activeVoices_ = static_cast<uint8_t>((value & kActiveVoicesMask) + 1);
        break;
    case kDramAddressLow:
        dramAddress_ = (dramAddress_ & 0xFF0000u) | value;
        break;
    case kDramAddressHigh:
        dramAddress_ = (dramAddress_ & 0xFFFFu) | (uint32_t(value & 0xFF) << 16);
        break;
    case kReset:
        reset_ = static_cast<uint8_t>(value);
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
        voiceSelect_ = value & (kVoices - 1);
        break;
    case kRegisterSelect:
        registerSelect_ = value;
        break;
    case kDataLow: // the low byte of a 16-bit register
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
        left += static_cast<int32_t>((s * gf1PanLeft(voice.pan())) >> 15);
        right += static_cast<int32_t>((s * gf1PanRight(voice.pan())) >> 15);
    }
    const bool on = audible();
    block_[2 * blockFrames_] = on ? clip(left) : int16_t{0};
    block_[2 * blockFrames_ + 1] = on ? clip(right) : int16_t{0};
    if (++blockFrames_ == kBlockFrames) flush();
}

void Gf1::flush() {
    if (sink_ && blockFrames_ > 0) sink_->writeAudio(block_.data(), blockFrames_);
    blockFrames_ = 0;
}

void Gf1::renderUpTo(Time t) {
    // Sample s sounds at s × kUnitsPerSample: every sample before t is due.
    const uint64_t due = (t + kUnitsPerSample - 1) / kUnitsPerSample;
    if (rendered_ >= due) return;
    if (!mixing_) {
        for (int v = 0; v < activeVoices_; ++v)
            voices_[v].skip(due - rendered_);
        rendered_ = due;
        return;
    }
    while (rendered_ < due) {
        renderSample();
        ++rendered_;
    }
    flush();
}

} // namespace pc
