/*
 * Tests host::KeyRouter, which sorts SDL key events into actions for the front end and scan-code
 * bytes for the show. A test calls beginPoll at the start of each poll and route for each event,
 * both handed the fixture's Keyboard as the byte sink. take() then drains what was delivered.
 * Bytes are PC set-1 scan codes: the make code on press and repeat, the make code with 0x80 set on
 * release, and 0xE0 before extended keys. A release routed in the poll of its own press is held
 * back until the next beginPoll, and keys the front claims send no bytes.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "window/key_router.h"

namespace {

using host::HostKey;
using host::KeyAction;

struct Keyboard {
    std::vector<uint8_t> bytes;
    // The router takes a plain function pointer plus self; this casts self back to the Keyboard it
    // came from.
    static void deliver(void* self, uint8_t byte) {
        static_cast<Keyboard*>(self)->bytes.push_back(byte);
    }
};

// The three helpers fill HostKey positionally: key, down, repeat, alt. A repeat counts as down.
HostKey press(SDL_Scancode key, bool alt = false) {
    return HostKey{key, true, false, alt};
}
HostKey repeat(SDL_Scancode key, bool alt = false) {
    return HostKey{key, true, true, alt};
}
HostKey release(SDL_Scancode key, bool alt = false) {
    return HostKey{key, false, false, alt};
}

struct KeyRouterTest : ::testing::Test {
    host::KeyRouter router;
    Keyboard keyboard;
    void beginPoll() { router.beginPoll(&Keyboard::deliver, &keyboard); }
    KeyAction route(const HostKey& e) { return router.route(e, &Keyboard::deliver, &keyboard); }
    // Hands back the bytes collected so far and empties the buffer, so each check sees only bytes
    // since the last take.
    std::vector<uint8_t> take() { return std::exchange(keyboard.bytes, {}); }
};

// The show reads the keyboard's data port once a frame: a press and release
// handed over together would leave only the release there.
TEST_F(KeyRouterTest, AReleaseInThePollOfItsPressWaitsForTheNextPoll) {
    beginPoll();
    EXPECT_EQ(route(press(SDL_SCANCODE_ESCAPE)), KeyAction::Passed);
    EXPECT_EQ(route(release(SDL_SCANCODE_ESCAPE)), KeyAction::HeldBack);
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x01}));
    beginPoll();
    // The held-back 0x81 is delivered by beginPoll itself, before any event of the new poll.
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x81}));
    EXPECT_EQ(route(press(SDL_SCANCODE_ESCAPE)), KeyAction::Passed);
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x01}));
}

TEST_F(KeyRouterTest, KeysPressedEarlierReleaseAtOnceAndExtendedKeysKeepTheirPrefix) {
    beginPoll();
    route(press(SDL_SCANCODE_END));
    route(press(SDL_SCANCODE_A));
    beginPoll();
    EXPECT_EQ(route(release(SDL_SCANCODE_END)), KeyAction::Passed);
    EXPECT_EQ(route(release(SDL_SCANCODE_A)), KeyAction::Passed);
    // End keeps its 0xE0 prefix on both its make 0x4F and its break 0xCF, and the bytes keep the
    // order the events were routed in.
    EXPECT_EQ(take(), (std::vector<uint8_t>{0xE0, 0x4F, 0x1E, 0xE0, 0xCF, 0x9E}));
}

TEST_F(KeyRouterTest, HeldKeysRepeatTheirMakeCode) {
    beginPoll();
    route(press(SDL_SCANCODE_A));
    // A repeat in the same poll as its press is passed at once, not held back like a release.
    route(repeat(SDL_SCANCODE_A));
    beginPoll();
    route(repeat(SDL_SCANCODE_A));
    beginPoll();
    route(release(SDL_SCANCODE_A));
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x1E, 0x1E, 0x1E, 0x9E}));
}

TEST_F(KeyRouterTest, FullscreenKeysStayWithTheFrontWithTheirRepeatsAndReleases) {
    beginPoll();
    EXPECT_EQ(route(press(SDL_SCANCODE_F11)), KeyAction::ToggleFullscreen);
    EXPECT_EQ(route(repeat(SDL_SCANCODE_F11)), KeyAction::Swallowed);
    EXPECT_EQ(route(release(SDL_SCANCODE_F11)), KeyAction::Swallowed);
    // Alt itself goes to the show as 0x38, even though Enter pressed with it belongs to the front.
    EXPECT_EQ(route(press(SDL_SCANCODE_LALT, true)), KeyAction::Passed);
    EXPECT_EQ(route(press(SDL_SCANCODE_RETURN, true)), KeyAction::ToggleFullscreen);
    beginPoll();
    EXPECT_EQ(route(release(SDL_SCANCODE_LALT)), KeyAction::Passed);
    // Alt let go first: the Enter still belongs to the front.
    EXPECT_EQ(route(repeat(SDL_SCANCODE_RETURN)), KeyAction::Swallowed);
    EXPECT_EQ(route(release(SDL_SCANCODE_RETURN)), KeyAction::Swallowed);
    // Only Alt's make and break reach the keyboard; Enter sent nothing at press, repeat or
    // release.
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x38, 0xB8}));
    EXPECT_EQ(route(press(SDL_SCANCODE_RETURN)), KeyAction::Passed);
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x1C})) << "Enter without Alt is the show's";
}

TEST_F(KeyRouterTest, TheScreenshotKeyStaysWithTheFrontOncePerPress) {
    beginPoll();
    EXPECT_EQ(route(press(SDL_SCANCODE_F12)), KeyAction::Screenshot);
    EXPECT_EQ(route(repeat(SDL_SCANCODE_F12)), KeyAction::Swallowed);
    EXPECT_EQ(route(release(SDL_SCANCODE_F12)), KeyAction::Swallowed);
    EXPECT_EQ(route(press(SDL_SCANCODE_F12)), KeyAction::Screenshot);
    EXPECT_TRUE(take().empty()) << "the keyboard never sees F12";
}

// The viewer's keys never reach the show; Esc stays the show's own key.
TEST_F(KeyRouterTest, TheViewersKeysStayWithTheFrontAndSomeActAgainAsTheyRepeat) {
    struct Case {
        SDL_Scancode key;
        KeyAction action;
        bool repeats;
    };
    const Case cases[] = {
        {SDL_SCANCODE_SPACE, KeyAction::TogglePause, false},
        {SDL_SCANCODE_RIGHT, KeyAction::StepForward, true},
        {SDL_SCANCODE_LEFT, KeyAction::StepBack, true},
        {SDL_SCANCODE_UP, KeyAction::Forward10s, true},
        {SDL_SCANCODE_DOWN, KeyAction::Back10s, true},
        {SDL_SCANCODE_PAGEUP, KeyAction::Forward60s, true},
        {SDL_SCANCODE_PAGEDOWN, KeyAction::Back60s, true},
        {SDL_SCANCODE_HOME, KeyAction::ToStart, false},
        {SDL_SCANCODE_M, KeyAction::ToggleMute, false},
        {SDL_SCANCODE_EQUALS, KeyAction::VolumeUp, true},
        {SDL_SCANCODE_KP_PLUS, KeyAction::VolumeUp, true},
        {SDL_SCANCODE_MINUS, KeyAction::VolumeDown, true},
        {SDL_SCANCODE_KP_MINUS, KeyAction::VolumeDown, true},
    };
    for (const Case& c : cases) {
        beginPoll();
        EXPECT_EQ(route(press(c.key)), c.action) << SDL_GetScancodeName(c.key);
        // Keys marked repeats act again on each repeat; the others swallow their repeats.
        EXPECT_EQ(route(repeat(c.key)), c.repeats ? c.action : KeyAction::Swallowed)
            << SDL_GetScancodeName(c.key);
        EXPECT_EQ(route(release(c.key)), KeyAction::Swallowed) << SDL_GetScancodeName(c.key);
        EXPECT_TRUE(take().empty()) << SDL_GetScancodeName(c.key) << " reached the keyboard";
    }
    beginPoll();
    EXPECT_EQ(route(press(SDL_SCANCODE_ESCAPE)), KeyAction::Passed);
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x01}));
}

TEST_F(KeyRouterTest, EnterAlreadyHeldWhenAltComesStaysTheShows) {
    beginPoll();
    route(press(SDL_SCANCODE_RETURN));
    route(press(SDL_SCANCODE_LALT, true));
    // Enter's press went to the show before Alt was down, so its repeat with Alt is passed and
    // does not toggle fullscreen.
    EXPECT_EQ(route(repeat(SDL_SCANCODE_RETURN, true)), KeyAction::Passed);
    beginPoll();
    EXPECT_EQ(route(release(SDL_SCANCODE_RETURN, true)), KeyAction::Passed);
    // Alt's release is never routed here, so no 0xB8 appears.
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x1C, 0x38, 0x1C, 0x9C}));
}

TEST_F(KeyRouterTest, KeysThePcLacksAreDropped) {
    beginPoll();
    // F13 has no byte to send, so both its press and its release are swallowed.
    EXPECT_EQ(route(press(SDL_SCANCODE_F13)), KeyAction::Swallowed);
    EXPECT_EQ(route(release(SDL_SCANCODE_F13)), KeyAction::Swallowed);
    EXPECT_TRUE(take().empty());
}

} // namespace
