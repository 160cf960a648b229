#include "pc/gf1_voice.h"

namespace pc {

namespace {

constexpr uint32_t kFractionMask = (1u << 10) - 1;
constexpr uint16_t kAddressLowBits = 0xFE00; // the low word without its fraction

} // namespace

uint16_t Gf1Voice::highPart(uint32_t position) {
    return static_cast<uint16_t>(((position >> kFractionBits) >> 7) & 0x1FFF);
}

uint16_t Gf1Voice::lowPart(uint32_t position) {
    const uint32_t address = position >> kFractionBits;
    return static_cast<uint16_t>(((address & 0x7F) << 9) | ((position & kFractionMask) >> 1));
}

uint32_t Gf1Voice::withHighPart(uint32_t position, uint16_t high) {
    const uint32_t address = (uint32_t(high & 0x1FFF) << 7) | ((position >> kFractionBits) & 0x7F);
    return (address << kFractionBits) | (position & kFractionMask);
}

uint32_t Gf1Voice::withLowPart(uint32_t position, uint16_t low) {
    const uint32_t address = ((position >> kFractionBits) & ~0x7Fu) | (low >> 9);
    return (address << kFractionBits) | (uint32_t(low & 0x1FF) << 1);
}

void Gf1Voice::write(uint8_t reg, uint16_t value) {
    switch (reg) {
    case 0x00:
        control_ = static_cast<uint8_t>(value);
        if (control_ & kStop) control_ |= kStopped;
        break;
    case 0x01:
        frequency_ = value;
        break;
    case 0x02:
        loopStart_ = withHighPart(loopStart_, value);
        break;
    case 0x03:
        loopStart_ = withLowPart(loopStart_, value & kAddressLowBits);
        break;
    case 0x04:
        end_ = withHighPart(end_, value);
        break;
    case 0x05:
        end_ = withLowPart(end_, value & kAddressLowBits);
        break;
    case 0x09: {
        volume_ = value;
        const int exponent = value >> 12;
        const int mantissa = (value >> 4) & 0xFF;
        gain_ = int64_t(256 + mantissa) << exponent;
        break;
    }
    case 0x0A:
        position_ = withHighPart(position_, value);
        break;
    case 0x0B:
        position_ = withLowPart(position_, value);
        break;
    case 0x0C:
        pan_ = value & 0x0F;
        break;
    default: // volume ramps are not modelled: the show keeps them stopped
        break;
    }
}

uint16_t Gf1Voice::read(uint8_t reg) const {
    switch (reg) {
    case 0x00:
        return control_;
    case 0x01:
        return frequency_;
    case 0x02:
        return highPart(loopStart_);
    case 0x03:
        return lowPart(loopStart_);
    case 0x04:
        return highPart(end_);
    case 0x05:
        return lowPart(end_);
    case 0x09:
        return volume_;
    case 0x0A:
        return highPart(position_);
    case 0x0B:
        return lowPart(position_);
    case 0x0C:
        return pan_;
    case 0x0D:
        return 0x03; // the ramp never runs
    default:
        return 0;
    }
}

void Gf1Voice::passEnd() {
    if (position_ < end_) return;
    if ((control_ & kLoop) && end_ > loopStart_) {
        position_ = loopStart_ + (position_ - end_) % (end_ - loopStart_);
        return;
    }
    // A one-shot, or a loop with nothing in it, stops and stays at its end.
    control_ |= kStopped;
    position_ = end_;
}

int32_t Gf1Voice::next(const uint8_t* memory) {
    passEnd();
    if (!running()) return 0;
    const uint32_t address = position_ >> kFractionBits;
    const int32_t fraction = static_cast<int32_t>(position_ & kFractionMask);
    const int32_t here = static_cast<int8_t>(memory[address & kAddressMask]);
    int32_t there = here; // the last point of a one-shot is held
    if (address + 1 < (end_ >> kFractionBits))
        there = static_cast<int8_t>(memory[(address + 1) & kAddressMask]);
    else if (control_ & kLoop)
        there = static_cast<int8_t>(memory[(loopStart_ >> kFractionBits) & kAddressMask]);
    // here + (there - here) × fraction / 1024, as a 16-bit sample.
    const int64_t sample = here * 256 + (((there - here) * fraction) >> 2);
    position_ += frequency_;
    passEnd();
    return static_cast<int32_t>((sample * gain_) >> 24);
}

void Gf1Voice::skip(uint64_t samples) {
    if (samples == 0 || !running()) return;
    passEnd();
    if (!running()) return;
    // Step by step, each pass of the end folds the position back into the
    // loop; the remainder lands on the same point.
    const uint64_t to = position_ + samples * frequency_;
    if (to < end_) {
        position_ = static_cast<uint32_t>(to);
    } else if ((control_ & kLoop) && end_ > loopStart_) {
        position_ = loopStart_ + static_cast<uint32_t>((to - end_) % (end_ - loopStart_));
    } else {
        control_ |= kStopped;
        position_ = end_;
    }
}

} // namespace pc
