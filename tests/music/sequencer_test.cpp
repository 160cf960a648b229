/*
 * Drives the sequencer tick by tick on a rig with a card at 0x220 and checks what each timer tick
 * does to channel state and to card voices. A row is read on every third tick, the row tick, and
 * the two ticks after it run effects. Note starts, instrument choice, volume effects, song end and
 * the final interrupt acknowledgement are traced through the port log and the voice registers. The
 * file also covers the cases where triggerNote stays silent, sound effects started from the main
 * program, and decodeCell's packed and unpacked cell forms.
 */
#include <gtest/gtest.h>

#include "music/decode_cell.h"
#include "music/volume_table.h"
#include "music_rig.h"

using testing_support::Cell;
using testing_support::ModuleContent;
using testing_support::MusicRig;
using testing_support::Pattern;
using testing_support::Row;
using testing_support::Sample;

namespace {

// Points 0 up to n-1.
std::vector<int8_t> ramp(int n) {
    std::vector<int8_t> points;
    for (int i = 0; i < n; ++i)
        points.push_back(static_cast<int8_t>(i));
    return points;
}

// Instrument 1 loops, 2 plays once, 3 has no sample.
ModuleContent tuneWith(std::vector<Pattern> patterns) {
    ModuleContent content;
    content.patterns = std::move(patterns);
    // Instrument 1 has 64 points looping over all 64 and instrument 2 has 32 points without a
    // loop; on the card they lie at 0 and at 64.
    content.instruments = {Sample{ramp(64), 0, 64, true}, Sample{ramp(32)}, std::nullopt};
    return content;
}

// A tune on a card at 0x220, ticked by hand.
struct Player {
    MusicRig rig;
    std::vector<uint8_t> module;
    explicit Player(const ModuleContent& content) : module(testing_support::buildModule(content)) {
        // Init runs here, so the samples are on the card before any test ticks.
        EXPECT_TRUE(rig.music->musicInit(module.data()));
    }
    music::ChannelState& channel(int ch) { return rig.sequencer().channels[ch]; }
    const pc::Gf1Voice& voice(int v) { return rig.card().voice(v); }
    // Voices that the ticks started (the stop that begins every voice start).
    std::vector<int> startedDuring(int ticks) {
        rig.startLog();
        rig.ticks(ticks);
        std::vector<int> started;
        // reg starts at 0xFF so a data write before any register select is not counted. A start is
        // the value 0x02 written to register 0x00 of the selected voice.
        uint8_t selected = 0, reg = 0xFF;
        for (const pc::PortAccess& a : rig.log) {
            if (a.kind != pc::PortAccess::Out) continue;
            if (a.port == 0x322) selected = static_cast<uint8_t>(a.value);
            if (a.port == 0x323) reg = static_cast<uint8_t>(a.value);
            if (a.port == 0x325 && reg == 0x00 && a.value == 0x02) started.push_back(selected);
        }
        // Logging stops here so later ticks add nothing to the log.
        rig.machine->ports().setLog(nullptr);
        return started;
    }
};

TEST(TimerTick, FirstTickPlaysRowZero) {
    Player p(tuneWith({Pattern{Row{Cell{49, 1}}, Row{}}}));
    EXPECT_EQ(p.startedDuring(1), std::vector<int>{0});
    EXPECT_EQ(p.voice(0).read(0x01), 67) << "note 49: pitch 2668";
    // A note with its instrument resets the channel volume to 63.
    EXPECT_EQ(p.voice(0).read(0x09), music::VolumeTable[63]);
    // 0x08 in register 0 is what looping instrument 1 leaves; instrument 2 leaves 0x00.
    EXPECT_EQ(p.voice(0).read(0x00), 0x08);
}

TEST(TimerTick, NoteWithoutInstrumentRestartsTheLastOneAtTheChannelVolume) {
    Player p(tuneWith({Pattern{Row{Cell{49, 2, 0, 0x0C, 0x20}}, Row{Cell{61}}}}));
    // Three ticks play row 0, which sets the volume to 0x20; the next tick is row 1's row tick.
    p.rig.ticks(3);
    EXPECT_EQ(p.startedDuring(1), std::vector<int>{0});
    EXPECT_EQ(p.channel(0).lastInstrument, 2);
    EXPECT_EQ(p.channel(0).lastNote, 61);
    // The volume from row 0 carries over: a note without an instrument does not reset it to 63.
    EXPECT_EQ(p.channel(0).volume, 0x20);
    EXPECT_EQ(p.voice(0).read(0x09), music::VolumeTable[0x20]);
    EXPECT_EQ(p.voice(0).read(0x01), 134) << "pitch 3436";
    EXPECT_EQ(p.voice(0).read(0x00), 0x00) << "instrument 2 plays once";
}

TEST(TimerTick, InstrumentWithoutNoteNeitherChoosesNorResetsTheVolume) {
    Player p(tuneWith({Pattern{Row{Cell{49, 1, 0, 0x0C, 0x10}}, Row{Cell{0, 2}}}}));
    p.rig.ticks(3);
    // Row 1's row tick and its two effect ticks start no voice.
    EXPECT_TRUE(p.startedDuring(3).empty());
    EXPECT_EQ(p.channel(0).instrument, 2);
    // instrument takes the cell's 2, but lastInstrument, which notes use, stays 1.
    EXPECT_EQ(p.channel(0).lastInstrument, 1);
    EXPECT_EQ(p.channel(0).volume, 0x10);
}

TEST(TimerTick, NoteWithoutAnyInstrumentYetStartsNothingButIsRemembered) {
    Player p(tuneWith({Pattern{Row{Cell{}, Cell{50}}, Row{Cell{}, Cell{52, 3}}}}));
    // Six ticks cover both rows.
    EXPECT_TRUE(p.startedDuring(6).empty());
    EXPECT_EQ(p.channel(1).lastNote, 52);
    EXPECT_EQ(p.channel(1).lastInstrument, 3) << "chosen, though it has no sample";
    // Note and instrument together reset the volume to 63 even though nothing plays.
    EXPECT_EQ(p.channel(1).volume, 63);
}

TEST(TimerTick, Note97StartsTheSampleLikeAnyNote) {
    Player p(tuneWith({Pattern{Row{Cell{97, 1}}}}));
    EXPECT_EQ(p.startedDuring(1), std::vector<int>{0});
    EXPECT_EQ(p.voice(0).read(0x01), 1078) << "pitch 5740";
}

// Row 0 starts instrument 1 and sets the volume with 0x0C; row 1 holds only
// an effect. Volumes after the row tick of row 1 and its two effect ticks.
struct EffectCase {
    const char* name;
    uint8_t startVolume;
    uint8_t effect, param;
    // Expected channel volume after row 1's row tick, its second tick and its third tick.
    uint8_t afterRowTick, afterTick2, afterTick3;
};

// Names each case in gtest's output by its name field.
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class EffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectTest, VolumeAtEachTickOfTheRow) {
    const EffectCase& c = GetParam();
    Player p(tuneWith({Pattern{Row{Cell{49, 1, 0, 0x0C, c.startVolume}},
                               Row{Cell{0, 0, 0, c.effect, c.param}}, Row{}}}));
    // Row 0's three ticks leave the start volume.
    p.rig.ticks(3);
    ASSERT_EQ(p.channel(0).volume, c.startVolume);
    const uint8_t expected[3] = {c.afterRowTick, c.afterTick2, c.afterTick3};
    for (uint8_t v : expected) {
        p.rig.ticks(1);
        EXPECT_EQ(p.channel(0).volume, v);
        // The register uses the table entry for the volume clamped to 63, so 64 shows as entry 63.
        EXPECT_EQ(p.voice(0).read(0x09), music::VolumeTable[v > 63 ? 63 : v]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectTest,
                         ::testing::Values(
                             // A set-volume without a note waits for the row's second tick.
                             EffectCase{"set_volume", 48, 0x0C, 0x10, 48, 16, 16},
                             EffectCase{"set_volume_1c", 48, 0x1C, 0x10, 48, 16, 16},
                             EffectCase{"slide_up_by_2", 32, 0x0A, 0x21, 32, 34, 36},
                             EffectCase{"slide_down_by_1", 32, 0x0A, 0x01, 32, 31, 30},
                             EffectCase{"slide_1a", 32, 0x1A, 0x01, 32, 31, 30},
                             EffectCase{"slide_up_stops_at_63", 60, 0x0A, 0xF0, 60, 63, 63},
                             EffectCase{"slide_up_from_64", 0x40, 0x0A, 0x10, 64, 63, 63},
                             EffectCase{"slide_down_stops_at_0", 5, 0x0A, 0x0F, 5, 0, 0},
                             EffectCase{"both_halves_slide_up_only", 32, 0x0A, 0x23, 32, 34, 36},
                             EffectCase{"slide_of_0_changes_nothing", 32, 0x0A, 0x00, 32, 32, 32},
                             EffectCase{"speed_changes_nothing", 32, 0x0F, 0x0F, 32, 32, 32},
                             EffectCase{"vibrato_is_ignored", 32, 0x04, 0x44, 32, 32, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerTick, SetVolumeWithANoteActsBeforeTheStartButOnlyForExactly0C) {
    Player p(
        tuneWith({Pattern{Row{Cell{49, 1, 0, 0x0C, 0x40}, Cell{49, 1, 0, 0x1C, 0x10}}, Row{}}}));
    // One tick: the row tick of row 0 on both channels.
    p.rig.ticks(1);
    EXPECT_EQ(p.channel(0).volume, 64) << "stored as given";
    EXPECT_EQ(p.voice(0).read(0x09), music::VolumeTable[63]);
    // 0x1C does not act on the row tick, so the note's reset to 63 holds until the next tick.
    EXPECT_EQ(p.channel(1).volume, 63);
    p.rig.ticks(1);
    EXPECT_EQ(p.channel(1).volume, 0x10) << "0x1C acts on the effect ticks";
}

TEST(TimerTick, RowsComeEveryThirdTickWhateverTheSpeedEffectSays) {
    // Speed 0x0F on row 0 does not change the three-tick row spacing.
    Player p(tuneWith({Pattern{Row{Cell{0, 0, 0, 0x0F, 0x0F}}, Row{Cell{50, 1}}, Row{Cell{51}}}}));
    const std::vector<int> none, voice0{0};
    // Row 1 starts voice 0 on tick 4, and row 2 (note 51 with the last instrument, 1) on tick 7.
    const std::vector<int> expected[] = {none, none, none, voice0, none, none, voice0};
    for (int t = 0; t < 7; ++t)
        EXPECT_EQ(p.startedDuring(1), expected[t]) << "tick " << t + 1;
}

TEST(TimerTick, SongPlaysOnceAndStopsAtItsLastRow) {
    ModuleContent content =
        tuneWith({Pattern{Row{Cell{49, 1}}, Row{}}, Pattern{Row{Cell{0, 0, 0, 0x0A, 0x01}}}});
    // Positions 0, 1 and 2 play patterns 0 (two rows), 1 (one row) and 0 again; restart is
    // position 1.
    content.order = {0, 1, 0};
    content.restart = 1;
    Player p(content);
    const music::PlayerState& player = p.rig.sequencer().player;
    // Nine ticks play pattern 0 and pattern 1's only row, leaving position 2 next.
    p.rig.ticks(9);
    EXPECT_EQ(player.orderPos, 2);
    EXPECT_EQ(player.stopped, 0);
    // Tick 10 starts row 0 of pattern 0 again; tick 13 is the row tick of its last row, where the
    // song stops.
    EXPECT_EQ(p.startedDuring(4), std::vector<int>{0}) << "order position 2 plays pattern 0";
    EXPECT_EQ(player.stopped, 1) << "at the row tick of the last row";
    EXPECT_EQ(player.orderPos, 1) << "the restart position";
    EXPECT_EQ(player.row, 0);
    const auto* end = p.rig.find("song_end");
    ASSERT_NE(end, nullptr);
    // The song_end event carries the tick count at which the song stopped.
    EXPECT_EQ(end->numbers.at("tick"), 13);

    // From now on a tick only acknowledges its interrupt.
    p.rig.startLog();
    p.rig.ticks(5);
    // Each tick after the stop writes only 0x20 to port 0x20, the end-of-interrupt to the
    // interrupt controller.
    EXPECT_EQ(p.rig.log, std::vector<pc::PortAccess>(5, {pc::PortAccess::Out, 8, 0x20, 0x20}));
    EXPECT_EQ(player.orderPos, 1);
    EXPECT_EQ(player.row, 0);
}

TEST(TimerTick, LastRowsEffectTicksDoNotRun) {
    // A one-row song stops on its first row tick, so the slide down on that row never lowers the
    // volume from 63.
    Player p(tuneWith({Pattern{Row{Cell{49, 1, 0, 0x0A, 0x01}}}}));
    p.rig.ticks(1);
    EXPECT_EQ(p.rig.sequencer().player.stopped, 1);
    p.rig.ticks(2);
    EXPECT_EQ(p.channel(0).volume, 63);
}

TEST(TimerTick, AcknowledgesTheInterruptLast) {
    Player p(tuneWith({Pattern{Row{Cell{49, 1}, Cell{50, 1}, Cell{51, 1}, Cell{52, 1}}}}));
    p.rig.startLog();
    p.rig.ticks(1);
    ASSERT_GT(p.rig.log.size(), 1u);
    // The acknowledgement is the last port write of the tick, written once, after all four voices
    // have started.
    EXPECT_EQ(p.rig.log.back(), (pc::PortAccess{pc::PortAccess::Out, 8, 0x20, 0x20}));
    EXPECT_EQ(std::count(p.rig.log.begin(), p.rig.log.end(),
                         pc::PortAccess{pc::PortAccess::Out, 8, 0x20, 0x20}),
              1);
}

TEST(TimerTick, WithoutACardOnlyAcknowledges) {
    MusicRig rig(std::nullopt);
    std::vector<uint8_t> module =
        testing_support::buildModule(tuneWith({Pattern{Row{Cell{49, 1}}}}));
    // Init fails without a card, yet a tick still acknowledges its interrupt.
    EXPECT_FALSE(rig.music->musicInit(module.data()));
    rig.startLog();
    rig.ticks(1);
    EXPECT_EQ(rig.log, std::vector<pc::PortAccess>(1, {pc::PortAccess::Out, 8, 0x20, 0x20}));
}

struct IdleCase {
    const char* name;
    uint8_t instrument;
};

class TriggerNoteIdleTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(TriggerNoteIdleTest, TouchesNoPort) {
    Player p(tuneWith({Pattern{Row{}}}));
    music::ChannelState note;
    note.lastNote = 49;
    // Instrument 0, 3 (no sample), 4 (past the module's three) and 129 must each start nothing.
    note.lastInstrument = GetParam().instrument;
    note.volume = 40;
    p.rig.startLog();
    p.rig.sequencer().triggerNote(note, 1);
    EXPECT_TRUE(p.rig.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerNoteIdleTest,
                         ::testing::Values(IdleCase{"none_chosen", 0},
                                           IdleCase{"without_sample", 3},
                                           IdleCase{"beyond_the_module", 4},
                                           IdleCase{"above_128", 129}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundEffect, TakesVoice1WhateverChannel1Plays) {
    ModuleContent content = tuneWith({Pattern{Row{Cell{}, Cell{60, 1}}, Row{}}});
    // Instruments 4 to 23 have no sample; 24 has 100 points.
    content.instruments.resize(24);
    content.instruments[23] = Sample{ramp(100)};
    Player p(content);
    p.rig.ticks(1);
    ASSERT_EQ(p.voice(1).read(0x00), 0x08) << "channel 1 plays its looping sample";

    music::ChannelState effect;
    effect.lastInstrument = 24;
    effect.lastNote = 45;
    effect.volume = 40;
    // From the main program the note takes voice 1 over from channel 1's looping sample.
    p.rig.music->triggerNoteFromMain(effect, 1);
    // Register 0 goes to 0x00 because instrument 24 does not loop.
    EXPECT_EQ(p.voice(1).read(0x00), 0x00);
    EXPECT_EQ(p.voice(1).read(0x01), 53) << "pitch 2412";
    EXPECT_EQ(p.voice(1).read(0x09), music::VolumeTable[40]);
    // Start address from registers 0x0A and 0x0B: the first shifted left 7, the second shifted
    // right 9. Here 64 + 32 = 96 points of instruments 1 and 2 lie before it, and 3 to 23 take no
    // room.
    const uint32_t start = (uint32_t(p.voice(1).read(0x0A)) << 7) | (p.voice(1).read(0x0B) >> 9);
    EXPECT_EQ(start, 64u + 32u) << "instrument 24's sample follows those of 1 and 2";
    // Interrupts are enabled again after the call.
    EXPECT_TRUE(p.rig.machine->interruptFlag());
    const auto* e = p.rig.find("sound_effect");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->numbers,
              (std::map<std::string, int64_t>{{"instrument", 24}, {"note", 45}, {"volume", 40}}));
}

struct CellCase {
    std::vector<uint8_t> bytes;
    music::ChannelState fields; // the five row fields
    // The number of bytes the decoder must consume.
    size_t length;
};

class DecodeCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(DecodeCellTest, FillsTheRowFieldsAndSteps) {
    const CellCase& c = GetParam();
    music::ChannelState channel;
    // Aggregate order: the five row fields, then lastNote 7, lastInstrument 6 and volume 5.
    channel = {9, 9, 9, 9, 9, 7, 6, 5}; // row fields are cleared first; the rest stays
    const uint8_t* after = music::decodeCell(c.bytes.data(), channel);
    // The returned pointer must lie just past the cell.
    EXPECT_EQ(after - c.bytes.data(), static_cast<ptrdiff_t>(c.length));
    EXPECT_EQ(channel.note, c.fields.note);
    EXPECT_EQ(channel.instrument, c.fields.instrument);
    EXPECT_EQ(channel.volumeColumn, c.fields.volumeColumn);
    EXPECT_EQ(channel.effect, c.fields.effect);
    EXPECT_EQ(channel.effectParam, c.fields.effectParam);
    EXPECT_EQ(channel.lastNote, 7);
    EXPECT_EQ(channel.lastInstrument, 6);
    EXPECT_EQ(channel.volume, 5);
}

// A first byte without bit 7 starts an unpacked five-byte cell. With bit 7 set it is a mask whose
// bits 0 to 4 say which fields follow: 0x98 sets bits 3 and 4, so effect 0x0C and parameter 0x40
// follow. The trailing 0xEE must not be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCellTest,
    ::testing::Values(CellCase{{49, 1, 0x20, 0x0C, 0x30, 0xEE}, {49, 1, 0x20, 0x0C, 0x30}, 5},
                      CellCase{{0x80, 0xEE}, {}, 1},
                      CellCase{{0x9F, 49, 1, 0x20, 0x0A, 0x21}, {49, 1, 0x20, 0x0A, 0x21}, 6},
                      CellCase{{0x83, 49, 2, 0xEE}, {49, 2}, 3},
                      CellCase{{0x98, 0x0C, 0x40}, {0, 0, 0, 0x0C, 0x40}, 3},
                      // bits 5 and 6 carry nothing
                      CellCase{{0xE4, 0x30, 0xEE}, {0, 0, 0x30}, 2}));

} // namespace
