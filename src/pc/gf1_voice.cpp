/*
 * Models one GF1 voice from the registers the Gf1 writes: a fixed-point play position, loop start
 * and end, a step per sample, a gain and a pan. The address registers split each address into a
 * high word and a low word; the helpers convert between those halves and the internal form,
 * keeping the other half intact. next() reads signed 8-bit samples from card memory, interpolates
 * between neighbours, scales by the gain and steps the position. skip() moves the position by many
 * samples at once, to the point that many next() calls would reach. passEnd() loops or stops the
 * voice at its end.
 */
#include "pc/gf1_voice.h"

namespace pc {

using namespace gf1;

namespace {

constexpr uint32_t kFractionMask = (1u << 10) - 1;
constexpr uint16_t kAddressLowBits = 0xFE00; // the low word without its fraction
constexpr int kLowAddressBits = 7;           // address bits 6-0 sit in the low word
constexpr uint32_t kLowAddressMask = (1u << kLowAddressBits) - 1;

} // namespace

uint16_t Gf1Voice::highPart(uint32_t position) {
    return static_cast<uint16_t>(((position >> kFractionBits) >> kLowAddressBits) &
                                 kHighAddressMask);
}

uint16_t Gf1Voice::lowPart(uint32_t position) {
    const uint32_t address = position >> kFractionBits;
    // The register's 9-bit fraction is the internal fraction shifted down one, so reading drops
    // the lowest fraction bit.
    return static_cast<uint16_t>(((address & kLowAddressMask) << kLowAddressShift) |
                                 ((position & kFractionMask) >> 1));
}

uint32_t Gf1Voice::withHighPart(uint32_t position, uint16_t high) {
    const uint32_t address = (uint32_t(high & kHighAddressMask) << kLowAddressBits) |
                             ((position >> kFractionBits) & kLowAddressMask);
    return (address << kFractionBits) | (position & kFractionMask);
}

uint32_t Gf1Voice::withLowPart(uint32_t position, uint16_t low) {
    const uint32_t address =
        ((position >> kFractionBits) & ~kLowAddressMask) | (low >> kLowAddressShift);
    // Writing the low word clears the lowest fraction bit, since the register has only 9 of them.
    return (address << kFractionBits) | (uint32_t(low & kLowFractionMask) << 1);
}

void Gf1Voice::write(uint8_t reg, uint16_t value) {
    switch (reg) {
    case kVoiceControl:
        control_ = static_cast<uint8_t>(value);
        // A request to stop also reads back as stopped at once.
        if (control_ & kStop) control_ |= kStopped;
        break;
    case kFrequencyControl:
        frequency_ = value;
        break;
    case kLoopStartHigh:
        loopStart_ = withHighPart(loopStart_, value);
        break;
    case kLoopStartLow:
        // Masking with 0xFE00 zeroes the fraction, so loop and end addresses keep only whole
        // addresses.
        loopStart_ = withLowPart(loopStart_, value & kAddressLowBits);
        break;
    case kEndHigh:
        end_ = withHighPart(end_, value);
        break;
    case kEndLow:
        end_ = withLowPart(end_, value & kAddressLowBits);
        break;
    case kCurrentVolume: {
        volume_ = value;
        const int exponent = value >> kVolumeExponentShift;
        const int mantissa = (value >> kVolumeMantissaShift) & kVolumeMantissaMask;
        // For example, 0xF000 has exponent 15 and mantissa 0, which gives a gain of 256 << 15 =
        // 2^23.
        gain_ = int64_t(256 + mantissa) << exponent;
        break;
    }
    case kPositionHigh:
        position_ = withHighPart(position_, value);
        break;
    case kPositionLow:
        position_ = withLowPart(position_, value);
        break;
    case kPan:
        pan_ = value & kPanMask;
        break;
    default: // volume ramps are not modelled: the show keeps them stopped
        break;
    }
}

uint16_t Gf1Voice::read(uint8_t reg) const {
    switch (reg) {
    case kVoiceControl:
        return control_;
    case kFrequencyControl:
        return frequency_;
    case kLoopStartHigh:
        return highPart(loopStart_);
    case kLoopStartLow:
        return lowPart(loopStart_);
    case kEndHigh:
        return highPart(end_);
    case kEndLow:
        return lowPart(end_);
    case kCurrentVolume:
        return volume_;
    case kPositionHigh:
        return highPart(position_);
    case kPositionLow:
        return lowPart(position_);
    case kPan:
        return pan_;
    case kVolumeRampControl:
        return kRampStopped; // the ramp never runs
    default:
        return 0;
    }
}

void Gf1Voice::passEnd() {
    if (position_ < end_) return;
    if ((control_ & kLoop) && end_ > loopStart_) {
        // The overshoot wraps into the loop: with a loop from 100 to 150 and a position of 170, in
        // position units, the result is 100 + 20 % 50 = 120.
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
    // The next byte is the neighbour while it lies before the end; at the last point, a looping
    // voice interpolates toward its loop start.
    if (address + 1 < (end_ >> kFractionBits))
        there = static_cast<int8_t>(memory[(address + 1) & kAddressMask]);
    else if (control_ & kLoop)
        there = static_cast<int8_t>(memory[(loopStart_ >> kFractionBits) & kAddressMask]);
    // here + (there - here) × fraction / 1024, as a 16-bit sample.
    const int64_t sample = here * 256 + (((there - here) * fraction) >> 2);
    position_ += frequency_;
    passEnd();
    // At a gain of 2^23 a sample comes out halved: 127 × 256 = 32512 gives (32512 × 2^23) >> 24 =
    // 16256.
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
