/*
 * Checks playSoundEffect on both paths: with a card it starts a note on GF1 voice 1 and traces a
 * sound_effect event carrying instrument, note and volume; without a card it neither writes a port
 * nor traces anything.
 */
#include <gtest/gtest.h>
#include <vector>

#include "assets/packed.h"
#include "opening_rig.h"
#include "scenes/opening/sound_effect.h"

using testing_support::OpeningRig;

namespace {

TEST(PlaySoundEffect, WithACardStartsTheNoteOnVoice1) {
    OpeningRig rig(0x220);
    ASSERT_TRUE(rig.music->driver().cardPresent());
    rig.scene->playSoundEffect(scenes::opening::ShotSound);
    // Voice 1 is where the effect must land.
    const pc::Gf1Voice& voice = rig.machine->gf1()->voice(1);
    EXPECT_TRUE(voice.running());
    EXPECT_EQ(voice.read(0x01), 53) << "note 45: pitch 2412";
    // The interrupt flag is set once the call returns.
    EXPECT_TRUE(rig.machine->interruptFlag());
    ASSERT_FALSE(rig.events.empty());
    EXPECT_EQ(rig.events.back().name, "sound_effect");
    EXPECT_EQ(rig.events.back().numbers,
              (std::map<std::string, int64_t>{{"instrument", 24}, {"note", 45}, {"volume", 40}}));
}

TEST(PlaySoundEffect, WithoutACardTouchesNothing) {
    OpeningRig rig;
    // Cleared so that events from building the rig are not counted as the call's.
    rig.events.clear();
    rig.startLog();
    rig.scene->playSoundEffect(scenes::opening::ExplosionSound);
    EXPECT_TRUE(rig.log.empty());
    EXPECT_TRUE(rig.events.empty());
}

} // namespace
