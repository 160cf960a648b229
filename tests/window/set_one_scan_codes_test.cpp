/*
 * Tests host::setOneBytes, which turns an SDL scancode and a press or release into PC scan-code
 * set 1 bytes written to a caller's buffer, returning how many were written. A release is the make
 * code with bit 0x80 set, and extended keys carry a leading 0xE0 on both. Keys without a PC
 * counterpart write nothing. The table is also checked as a whole, so that no two host keys share
 * a PC key except one allowed pair.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "window/set_one_scan_codes.h"

namespace {

// The buffer holds two bytes, the most any key here produces; only the first n returned bytes
// enter the vector.
std::vector<uint8_t> bytes(SDL_Scancode key, bool pressed) {
    uint8_t out[2] = {0xAA, 0xAA};
    const size_t n = host::setOneBytes(key, pressed, out);
    return std::vector<uint8_t>(out, out + n);
}

struct Case {
    SDL_Scancode key;
    std::vector<uint8_t> make;
    std::vector<uint8_t> release;
};

TEST(SetOneScanCodes, MakeAndBreakOfKeysAcrossTheBoard) {
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {SDL_SCANCODE_1, {0x02}, {0x82}},
        {SDL_SCANCODE_0, {0x0B}, {0x8B}},
        {SDL_SCANCODE_Q, {0x10}, {0x90}},
        {SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {SDL_SCANCODE_M, {0x32}, {0xB2}},
        {SDL_SCANCODE_SLASH, {0x35}, {0xB5}},
        {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
        {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
        {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
        {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
        {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
        {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
        {SDL_SCANCODE_CAPSLOCK, {0x3A}, {0xBA}},
        {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
        {SDL_SCANCODE_F10, {0x44}, {0xC4}},
        {SDL_SCANCODE_F11, {0x57}, {0xD7}},
        {SDL_SCANCODE_F12, {0x58}, {0xD8}},
        // Keypad digits are the old keys; the grey cursor keys beside them are extended.
        {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
        {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
        {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
        {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
    };
    // SCOPED_TRACE names the key in any failure inside the loop, since the expectations themselves
    // only show bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        EXPECT_EQ(bytes(c.key, true), c.make);
        EXPECT_EQ(bytes(c.key, false), c.release);
    }
}

TEST(SetOneScanCodes, KeysAPcKeyboardLacksSendNothing) {
    for (SDL_Scancode key :
         {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIONEXT})
        EXPECT_TRUE(bytes(key, true).empty()) << SDL_GetScancodeName(key);
}

// A slip in the table shows up as two host keys on one PC key.
TEST(SetOneScanCodes, EveryPcKeyComesFromOneHostKey) {
    // Two-byte codes are keyed as first << 8 | second, so E0 48 becomes 0xE048 and cannot collide
    // with the one-byte 0x48.
    std::map<int, std::vector<int>> owners; // make bytes, as one number
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
        const std::vector<uint8_t> make = bytes(static_cast<SDL_Scancode>(key), true);
        if (make.empty()) continue;
        // A make code's final byte must have bit 0x80 clear, or it would read as a release.
        EXPECT_LT(make.back(), 0x80) << "make code with the break bit, host key " << key;
        owners[make.size() == 2 ? make[0] << 8 | make[1] : make[0]].push_back(key);
    }
    for (const auto& [make, keys] : owners) {
        // Backslash and the non-US hash key are the one pair allowed to send the same PC key.
        if (keys == std::vector<int>{SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH}) continue;
        EXPECT_EQ(keys.size(), 1u) << "PC key 0x" << std::hex << make << " from host keys "
                                   << std::dec << keys.front() << ", " << keys.back();
    }
    // At least 100 distinct PC keys must be reachable, so an almost empty table cannot pass the
    // uniqueness check.
    EXPECT_GE(owners.size(), 100u) << "the full PC keyboard";
}

} // namespace
