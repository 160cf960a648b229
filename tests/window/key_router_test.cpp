#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "window/key_router.h"

namespace {

using host::HostKey;
using host::KeyAction;

struct Keyboard {
    std::vector<uint8_t> bytes;
    static void deliver(void* self, uint8_t byte) {
        static_cast<Keyboard*>(self)->bytes.push_back(byte);
    }
};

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
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x81}));
    EXPECT_EQ(route(press(SDL_SCANCODE_ESCAPE)), KeyAction::Passed);
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x01}));
}

TEST_F(KeyRouterTest, KeysPressedEarlierReleaseAtOnceAndExtendedKeysKeepTheirPrefix) {
    beginPoll();
    route(press(SDL_SCANCODE_UP));
    route(press(SDL_SCANCODE_A));
    beginPoll();
    EXPECT_EQ(route(release(SDL_SCANCODE_UP)), KeyAction::Passed);
    EXPECT_EQ(route(release(SDL_SCANCODE_A)), KeyAction::Passed);
    EXPECT_EQ(take(), (std::vector<uint8_t>{0xE0, 0x48, 0x1E, 0xE0, 0xC8, 0x9E}));
}

TEST_F(KeyRouterTest, HeldKeysRepeatTheirMakeCode) {
    beginPoll();
    route(press(SDL_SCANCODE_SPACE));
    route(repeat(SDL_SCANCODE_SPACE));
    beginPoll();
    route(repeat(SDL_SCANCODE_SPACE));
    beginPoll();
    route(release(SDL_SCANCODE_SPACE));
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x39, 0x39, 0x39, 0xB9}));
}

TEST_F(KeyRouterTest, FullscreenKeysStayWithTheFrontWithTheirRepeatsAndReleases) {
    beginPoll();
    EXPECT_EQ(route(press(SDL_SCANCODE_F11)), KeyAction::ToggleFullscreen);
    EXPECT_EQ(route(repeat(SDL_SCANCODE_F11)), KeyAction::Swallowed);
    EXPECT_EQ(route(release(SDL_SCANCODE_F11)), KeyAction::Swallowed);
    EXPECT_EQ(route(press(SDL_SCANCODE_LALT, true)), KeyAction::Passed);
    EXPECT_EQ(route(press(SDL_SCANCODE_RETURN, true)), KeyAction::ToggleFullscreen);
    beginPoll();
    EXPECT_EQ(route(release(SDL_SCANCODE_LALT)), KeyAction::Passed);
    // Alt let go first: the Enter still belongs to the front.
    EXPECT_EQ(route(repeat(SDL_SCANCODE_RETURN)), KeyAction::Swallowed);
    EXPECT_EQ(route(release(SDL_SCANCODE_RETURN)), KeyAction::Swallowed);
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

TEST_F(KeyRouterTest, EnterAlreadyHeldWhenAltComesStaysTheShows) {
    beginPoll();
    route(press(SDL_SCANCODE_RETURN));
    route(press(SDL_SCANCODE_LALT, true));
    EXPECT_EQ(route(repeat(SDL_SCANCODE_RETURN, true)), KeyAction::Passed);
    beginPoll();
    EXPECT_EQ(route(release(SDL_SCANCODE_RETURN, true)), KeyAction::Passed);
    EXPECT_EQ(take(), (std::vector<uint8_t>{0x1C, 0x38, 0x1C, 0x9C}));
}

TEST_F(KeyRouterTest, KeysThePcLacksAreDropped) {
    beginPoll();
    EXPECT_EQ(route(press(SDL_SCANCODE_F13)), KeyAction::Swallowed);
    EXPECT_EQ(route(release(SDL_SCANCODE_F13)), KeyAction::Swallowed);
    EXPECT_TRUE(take().empty());
}

} // namespace
