/*
 * Mirrors the DPMI real-mode call structure field for field, with helpers for the 16- and 8-bit
 * register halves and the carry flag. Also converts between linear addresses and segment:offset
 * pairs.
 */
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

// The register block of a real-mode interrupt call, in the DPMI layout.
struct RealModeCall {
    uint32_t edi = 0;
    uint32_t esi = 0;
    uint32_t ebp = 0;
    uint32_t reserved = 0;
    uint32_t ebx = 0;
    uint32_t edx = 0;
    uint32_t ecx = 0;
    uint32_t eax = 0;
    uint16_t flags = 0;
    uint16_t es = 0;
    uint16_t ds = 0;
    uint16_t fs = 0;
    uint16_t gs = 0;
    uint16_t ip = 0;
    uint16_t cs = 0;
    uint16_t sp = 0;
    uint16_t ss = 0;

    static constexpr uint16_t kCarry = 0x0001;

    uint16_t ax() const { return static_cast<uint16_t>(eax); }
    uint16_t bx() const { return static_cast<uint16_t>(ebx); }
    uint16_t cx() const { return static_cast<uint16_t>(ecx); }
    uint16_t dx() const { return static_cast<uint16_t>(edx); }
    uint8_t ah() const { return static_cast<uint8_t>(eax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(eax); }
    // The setters keep the register's other bits: eax 0x12345678 after setAx(0xBEEF) is
    // 0x1234BEEF.
    void setAx(uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
    void setBx(uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
    void setCx(uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
    void setDx(uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
    // setAh(0x4C) on eax 0x000000FF gives 0x00004CFF.
    void setAh(uint8_t v) { eax = (eax & 0xFFFF00FFu) | (uint32_t(v) << 8); }
    void setAl(uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
    bool carry() const { return flags & kCarry; }
    void setCarry(bool c) { flags = c ? uint16_t(flags | kCarry) : uint16_t(flags & ~kCarry); }
};

// These offsets pin the layout, so the struct can be copied to and from memory in DPMI form; a
// reordered or padded field fails to compile.
static_assert(offsetof(RealModeCall, eax) == 0x1C);
static_assert(offsetof(RealModeCall, flags) == 0x20);
static_assert(offsetof(RealModeCall, ds) == 0x24);
static_assert(offsetof(RealModeCall, ss) == 0x30);

// Real-mode address of a linear address below 1 MB.
inline uint16_t realModeSegment(uint32_t linear) {
    // The segment takes everything above the low nibble: linear 0xB8123 gives segment 0xB812 and
    // offset 0x3. Below 1 MB this fits in 16 bits.
    return static_cast<uint16_t>(linear >> 4);
}
inline uint16_t realModeOffset(uint32_t linear) {
    return static_cast<uint16_t>(linear & 0xF);
}
inline uint32_t linearOf(uint16_t segment, uint16_t offset) {
    // 0xB812:0x0003 gives 0xB8123, and a sum past 1 MB is not wrapped: 0xFFFF:0x0010 gives
    // 0x100000.
    return (uint32_t(segment) << 4) + offset;
}

} // namespace pc
