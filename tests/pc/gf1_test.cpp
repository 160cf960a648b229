/*
 * Drives an emulated GF1 sound card through its I/O ports and checks the stereo audio it renders
 * and the register state it leaves. Gf1Test attaches a card to its own port bus with a recorder
 * for the output and sets it running. Each test writes card memory, sets a voice's addresses,
 * frequency control, volume and pan, then moves the clock on, which renders one frame per sample
 * period. Gf1SkipTest instead drives bare Gf1Voice objects and compares skipping with
 * sample-by-sample stepping.
 */
#include <gtest/gtest.h>
#include <vector>

#include "pc/gf1.h"
#include "pc/gf1_voice.h"

namespace {

constexpr uint16_t kBase = 0x220;

struct Recorder : pc::AudioSink {
    std::vector<int16_t> left, right;
    void writeAudio(const int16_t* frames, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            left.push_back(frames[2 * i]);
            right.push_back(frames[2 * i + 1]);
        }
    }
};

// A card on a bus of its own, driven at its ports as a program would.
struct Gf1Test : ::testing::Test {
    pc::Clock clock;
    pc::PortBus bus;
    Recorder out;
    pc::Gf1 card{clock, kBase, &out};

    // Register 0x0E sets the active voice count. Going by the 0xC1 case below (two voices), the
    // low bits plus one give 14 voices here.
    void SetUp() override {
        card.attach(bus);
        reg8(0x4C, 0x03); // running, output on
        reg8(0x0E, 0xC0 | 13);
    }
    // Port base + 0x102 selects the voice and + 0x103 the register. + 0x104 takes a 16-bit value
    // or its low byte, + 0x105 an 8-bit value or the high byte, and + 0x107 the memory byte.
    void voice(uint8_t v) { bus.out8(kBase + 0x102, v); }
    void reg8(uint8_t r, uint8_t value) {
        bus.out8(kBase + 0x103, r);
        bus.out8(kBase + 0x105, value);
    }
    void reg16(uint8_t r, uint16_t value) {
        bus.out8(kBase + 0x103, r);
        bus.out16(kBase + 0x104, value);
    }
    uint16_t read16(uint8_t r) {
        bus.out8(kBase + 0x103, r);
        return bus.in16(kBase + 0x104);
    }
    uint8_t read8(uint8_t r) {
        bus.out8(kBase + 0x103, r);
        return bus.in8(kBase + 0x105);
    }
    // The low 16 address bits go to register 0x43 and bits 16 to 23 to 0x44 before the byte is
    // written.
    void poke(uint32_t address, uint8_t value) {
        reg16(0x43, static_cast<uint16_t>(address));
        reg8(0x44, static_cast<uint8_t>(address >> 16));
        bus.out8(kBase + 0x107, value);
    }
    // The high register takes address bits 7 and up (13 bits). The next register takes the low 7
    // bits in its bits 9 to 15, leaving bits 0 to 8 for the fraction. For example, 0x2005 becomes
    // 0x40 and 0x0A00.
    void address(uint8_t highReg, uint32_t a) {
        reg16(highReg, static_cast<uint16_t>((a >> 7) & 0x1FFF));
        reg16(static_cast<uint8_t>(highReg + 1), static_cast<uint16_t>((a & 0x7F) << 9));
    }
    // Starts voice v on points [start, end) with the given loop start and control.
    void play(uint8_t v, uint32_t start, uint32_t loopStart, uint32_t end, uint8_t control,
              uint16_t fc = 1024, uint16_t volume = 0xF000, uint8_t pan = 15) {
        // Control 3 holds the voice stopped while it is set up. The given control, written last,
        // starts it: 0x08 loops and 0x00 plays once.
        voice(v);
        reg8(0x00, 0x03);
        reg16(0x09, volume);
        reg8(0x0C, pan);
        address(0x0A, start);
        address(0x02, loopStart);
        address(0x04, end);
        reg16(0x01, fc);
        reg8(0x00, control);
    }
    // Moves the clock on by whole sample periods and renders everything due up to the new time.
    void runSamples(uint64_t n) {
        clock.now += n * pc::kUnitsPerSample;
        card.renderUpTo(clock.now);
    }
};

// Volume 0xF000 is half of full scale and pan 15 all right: a point p comes
// out as p × 128 on the right and 0 on the left.
TEST_F(Gf1Test, LoopingVoiceRepeatsFromLoopStartToEndForEver) {
    for (uint8_t i = 0; i < 8; ++i)
        poke(0x1000 + i, static_cast<uint8_t>(10 * (i + 1)));
    // Points 0 to 5 play once, then 2 to 5 repeat: sample 6 plays point 2, sample 9 point 5 and
    // sample 10 point 2 again.
    play(0, 0x1000, 0x1002, 0x1006, 0x08);
    runSamples(400);
    ASSERT_EQ(out.right.size(), 400u);
    const int expected[] = {10, 20, 30, 40, 50, 60};
    for (size_t k = 0; k < 400; ++k) {
        const size_t point = k < 6 ? k : 2 + (k - 2) % 4;
        ASSERT_EQ(out.right[k], expected[point] * 128) << k;
        ASSERT_EQ(out.left[k], 0) << k;
    }
    voice(0);
    // Reads use the register number plus 0x80. Bit 0 of 0x80 is the stopped bit, clear while the
    // loop runs.
    EXPECT_EQ(read8(0x80) & 0x01, 0) << "still running";
}

TEST_F(Gf1Test, OneShotStopsAtItsEndAndSaysSo) {
    for (uint8_t i = 0; i < 8; ++i)
        poke(0x2000 + i, 50);
    // The end is exclusive: points 0 to 4 sound, and from sample 5 the output is silent.
    play(3, 0x2000, 0x2000, 0x2005, 0x00);
    runSamples(20);
    for (size_t k = 0; k < 20; ++k)
        EXPECT_EQ(out.right[k], k < 5 ? 50 * 128 : 0) << k;
    voice(3);
    EXPECT_EQ(read8(0x80) & 0x01, 0x01);
    EXPECT_EQ(read16(0x8A), 0x2005 >> 7) << "it stays at its end";
    EXPECT_EQ(read16(0x8B), (0x2005 & 0x7F) << 9);
}

TEST_F(Gf1Test, LoopOvershootCarriesOverTheLoopStart) {
    // Three points a sample through a loop of four: 0, 3, then 6 - 4 = 2, 5 - 4 = 1 ...
    for (uint8_t i = 0; i < 8; ++i)
        poke(i, i);
    play(0, 0, 4, 8, 0x08, 3 * 1024);
    runSamples(6);
    // Traced through the code: 0, 3, 6, then 9 wraps to 9 − 4 = 5, 8 wraps to 4, and 4 + 3 = 7.
    const int points[] = {0, 3, 6, 5, 4, 7};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(out.right[k], points[k] * 128) << k;
}

struct StepCase {
    uint16_t fc;
    uint64_t samples;
    uint32_t address;  // where the voice is after them
    uint16_t fraction; // the 9-bit fraction the position register shows
};

class Gf1StepTest : public Gf1Test, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Gf1StepTest, VoiceAdvancesByFrequencyControlOver1024PointsPerSample) {
    const StepCase& c = GetParam();
    play(0, 0x100, 0x100, 0x80000, 0x00, c.fc);
    runSamples(c.samples);
    voice(0);
    const uint16_t high = read16(0x8A);
    const uint16_t low = read16(0x8B);
    // Whole points come from the high register and the low register's top 7 bits. The fraction is
    // the low 9 bits.
    EXPECT_EQ((uint32_t(high) << 7) | (low >> 9), 0x100 + c.address);
    EXPECT_EQ(low & 0x1FF, c.fraction);
}

// The fraction shows 512ths of a point. fc 67 over 1000 samples is 67000 / 1024 = 65 points with
// 440/1024 left over, shown as 220. fc 512 over 3 samples is 1.5 points, shown as 1 and 256.
INSTANTIATE_TEST_SUITE_P(Cases, Gf1StepTest,
                         ::testing::Values(StepCase{1024, 10, 10, 0}, StepCase{2048, 10, 20, 0},
                                           StepCase{512, 3, 1, 256}, StepCase{67, 1000, 65, 220},
                                           // bit 0 counts: two steps of 1 make one fraction step
                                           StepCase{1, 2, 0, 1}, StepCase{1, 1024, 1, 0}));

TEST_F(Gf1Test, InterpolatesLinearlyBetweenPoints) {
    poke(0, 0);
    poke(1, 100);
    poke(2, static_cast<uint8_t>(-100));
    // fc 256 moves a quarter point per sample, so the output steps a quarter of the way between
    // points each time. Between point 2 and the end it holds −100 and leans nowhere.
    play(0, 0, 0, 3, 0x00, 256);
    runSamples(12);
    const int expected[] = {0, 25, 50, 75, 100, 50, 0, -50, -100, -100, -100, -100};
    for (size_t k = 0; k < 12; ++k)
        EXPECT_EQ(out.right[k], expected[k] * 128) << k;
}

TEST_F(Gf1Test, LastPointOfALoopLeansTowardsTheLoopStart) {
    poke(0, 0);
    poke(1, 80);
    poke(2, 0); // never reached: the end
    // Starting on point 1, the last before the end, at half-point steps: halfway back to loop
    // start 0 the output is 40, and on the loop start itself it is 0.
    play(0, 1, 0, 2, 0x08, 512);
    runSamples(3);
    EXPECT_EQ(out.right[0], 80 * 128);
    EXPECT_EQ(out.right[1], 40 * 128) << "halfway back to point 0";
    EXPECT_EQ(out.right[2], 0);
}

struct VolumeCase {
    uint16_t reg;
    int16_t out; // a point of 64 (16,384 as a 16-bit sample), pan all right
};

class Gf1VolumeTest : public Gf1Test, public ::testing::WithParamInterface<VolumeCase> {};

// The exponent e is bits 12 to 15 and the mantissa m is bits 4 to 11, so the low four bits are
// ignored. 0xF800 has e 15 and m 128: 2^15 × 1.5 / 2^16 = 0.75 of 16384, which is 12288. 0x9300
// has e 9 and m 48, giving 152.
TEST_P(Gf1VolumeTest, AmplitudeDoublesPerExponentStepAndRisesWithTheMantissa) {
    poke(0, 64);
    // fc 0 keeps the voice on point 0, whose value is 64, so only the volume changes the output.
    play(0, 0, 0, 1, 0x08, 0, GetParam().reg);
    runSamples(1);
    EXPECT_EQ(out.right[0], GetParam().out);
}

// amplitude = 2^e × (1 + m / 256) / 2^16 of full scale
INSTANTIATE_TEST_SUITE_P(Cases, Gf1VolumeTest,
                         ::testing::Values(VolumeCase{0xF000, 8192}, VolumeCase{0xE000, 4096},
                                           VolumeCase{0xF800, 12288}, VolumeCase{0xFFF0, 16352},
                                           VolumeCase{0xFFFF, 16352}, VolumeCase{0xA000, 256},
                                           VolumeCase{0x9300, 152}, VolumeCase{0x0000, 0}));

struct PanCase {
    uint8_t pan;
    int16_t left, right; // of 8,192
};

class Gf1PanTest : public Gf1Test, public ::testing::WithParamInterface<PanCase> {};

// Pan 2 gives 8192 × sqrt(13/15) ≈ 7626 on the left and 8192 × sqrt(2/15) ≈ 2991 on the right.
TEST_P(Gf1PanTest, ConstantPowerLaw) {
    poke(0, 64);
    play(0, 0, 0, 1, 0x08, 0, 0xF000, GetParam().pan);
    runSamples(1);
    EXPECT_EQ(out.left[0], GetParam().left);
    EXPECT_EQ(out.right[0], GetParam().right);
}

// left = 8192 × sqrt((15 - p) / 15), right = 8192 × sqrt(p / 15)
INSTANTIATE_TEST_SUITE_P(Cases, Gf1PanTest,
                         ::testing::Values(PanCase{0, 8192, 0}, PanCase{15, 0, 8192},
                                           PanCase{2, 7626, 2991}, PanCase{8, 5596, 5982},
                                           PanCase{11, 4230, 7015}));

// Three voices of about 127 × 256 each sum far past 32767 on the right. Three on −128 panned fully
// left sum far below −32768 on the left. Both must saturate.
TEST_F(Gf1Test, MixClipsInsteadOfWrapping) {
    poke(0, 127);
    poke(1, static_cast<uint8_t>(-128));
    for (uint8_t v = 0; v < 3; ++v)
        play(v, 0, 0, 1, 0x08, 0, 0xFFF0, 15);
    for (uint8_t v = 3; v < 6; ++v)
        play(v, 1, 1, 2, 0x08, 0, 0xFFF0, 0);
    runSamples(1);
    EXPECT_EQ(out.right[0], 32767);
    EXPECT_EQ(out.left[0], -32768);
}

TEST_F(Gf1Test, WriteRendersTheSamplesDueBeforeIt) {
    poke(0, 64);
    play(0, 0, 0, 1, 0x08, 0);
    clock.now = 100 * pc::kUnitsPerSample + 1; // sample 100 is due, 101 is not
    // The write first renders samples 0 to 100 at the old volume, so the new volume applies from
    // sample 101.
    voice(0);
    reg16(0x09, 0xE000);
    EXPECT_EQ(out.right.size(), 101u);
    runSamples(1);
    ASSERT_EQ(out.right.size(), 102u);
    EXPECT_EQ(out.right[100], 8192);
    EXPECT_EQ(out.right[101], 4096);
}

TEST_F(Gf1Test, VoicesAtOrAboveTheActiveCountAreSilent) {
    // With two voices, only voices 0 and 1 are mixed. Voice 2 would have added 4096.
    reg8(0x0E, 0xC1); // two voices
    poke(0, 64);
    play(1, 0, 0, 1, 0x08, 0);
    play(2, 0, 0, 1, 0x08, 0, 0xE000);
    runSamples(1);
    EXPECT_EQ(out.right[0], 8192);
}

TEST_F(Gf1Test, ResetAndOutputEnableGateTheOutput) {
    poke(0, 64);
    play(0, 0, 0, 1, 0x08, 0);
    // Output off gives a silent frame while the voice keeps playing. Reset then stops the voice,
    // so turning output back on stays silent.
    reg8(0x4C, 0x01); // running, output off
    runSamples(1);
    reg8(0x4C, 0x03);
    runSamples(1);
    reg8(0x4C, 0x00); // reset stops every voice
    reg8(0x4C, 0x03);
    runSamples(1);
    EXPECT_EQ(out.right, (std::vector<int16_t>{0, 8192, 0}));
}

TEST_F(Gf1Test, CardMemoryThroughTheAddressRegisters) {
    // The two addresses differ only in bits 16 to 19, so register 0x44 alone picks which byte port
    // + 0x107 returns.
    poke(0xABCDE, 0x5A);
    poke(0x0BCDE, 0xA5);
    reg16(0x43, 0xBCDE);
    reg8(0x44, 0x0A);
    EXPECT_EQ(bus.in8(kBase + 0x107), 0x5A);
    reg8(0x44, 0x00);
    EXPECT_EQ(bus.in8(kBase + 0x107), 0xA5);
    EXPECT_EQ(card.memoryAt(0xABCDE), 0x5A);
}

TEST_F(Gf1Test, ByteWritesReachEitherHalfOfA16BitRegister) {
    // Byte writes set one half each, so a later low-byte write keeps the high byte 0x12. The 8-bit
    // read returns the high byte.
    voice(5);
    bus.out8(kBase + 0x103, 0x01);
    bus.out8(kBase + 0x104, 0x34); // low byte
    bus.out8(kBase + 0x105, 0x12); // high byte
    EXPECT_EQ(read16(0x81), 0x1234);
    bus.out8(kBase + 0x103, 0x01);
    bus.out8(kBase + 0x104, 0x99);
    EXPECT_EQ(read16(0x81), 0x1299);
    EXPECT_EQ(read8(0x81), 0x12);
}

TEST_F(Gf1Test, StatusReadsTheDriverMakesAreHarmless) {
    EXPECT_EQ(read8(0x41), 0x00);
    EXPECT_EQ(read8(0x49), 0x00);
    EXPECT_EQ(read8(0x8F) & 0xC0, 0xC0) << "no voice interrupt pending";
    EXPECT_EQ(bus.in8(kBase + 0x100), 0x00);
}

struct SkipCase {
    const char* name;
    uint32_t start, loopStart, end; // sample points
    uint8_t control;
    uint16_t fc;
    uint64_t samples;
};

// Lets test output name each case instead of dumping its bytes.
void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

class Gf1SkipTest : public ::testing::TestWithParam<SkipCase> {};

// A voice moved on without mixing stands where as many mixed samples leave it:
// position, fraction and the stopped bit, through ends and loops.
TEST_P(Gf1SkipTest, SkippingLeavesTheVoiceWhereMixingWould) {
    const SkipCase& c = GetParam();
    // Zeroed memory over the whole address range lets next() read anywhere the voice goes. Only
    // registers are compared, so the sample values do not matter.
    std::vector<uint8_t> memory(pc::Gf1Voice::kAddressMask + 1, 0);
    pc::Gf1Voice mixed;
    const auto address = [&](uint8_t highReg, uint32_t a) {
        mixed.write(highReg, static_cast<uint16_t>((a >> 7) & 0x1FFF));
        mixed.write(static_cast<uint8_t>(highReg + 1), static_cast<uint16_t>((a & 0x7F) << 9));
    };
    address(0x0A, c.start);
    address(0x02, c.loopStart);
    address(0x04, c.end);
    mixed.write(0x01, c.fc);
    mixed.write(0x00, c.control);
    // The copy starts from the same state. The mixed voice then steps one sample at a time until
    // it stops, while the skipped one jumps in a single call.
    pc::Gf1Voice skipped = mixed;
    for (uint64_t i = 0; i < c.samples; ++i)
        if (mixed.running()) mixed.next(memory.data());
    skipped.skip(c.samples);
    for (uint8_t reg = 0; reg <= 0x0D; ++reg)
        EXPECT_EQ(skipped.read(reg), mixed.read(reg)) << "register " << int(reg);
}

// "fine fraction for minutes" runs fc 67 for 11,000,000 samples, some 720,000 points through a
// loop of 0xEFF3 points. Control 0x03 checks that a stopped voice does not move.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gf1SkipTest,
    ::testing::Values(
        SkipCase{"one-shot short of its end", 0x100, 0x100, 0x9000, 0x00, 1000, 500},
        SkipCase{"one-shot past its end", 0x100, 0x100, 0x180, 0x00, 1500, 200},
        SkipCase{"loop from before the loop start", 0x10, 0x400, 0x4A3, 0x08, 3000, 100000},
        SkipCase{"steps longer than the loop", 0x10, 0x20, 0x25, 0x08, 20000, 777},
        SkipCase{"fine fraction for minutes", 0x40000, 0x40100, 0x4F0F3, 0x08, 67, 11000000},
        SkipCase{"empty loop stops", 0x10, 0x30, 0x30, 0x08, 1024, 100},
        SkipCase{"started beyond its end", 0x900, 0x100, 0x200, 0x08, 1024, 3},
        SkipCase{"stopped voice stays", 0x100, 0x100, 0x200, 0x03, 1024, 50},
        SkipCase{"no samples", 0x900, 0x100, 0x200, 0x08, 1024, 0}));

TEST_F(Gf1Test, CardNotMixingHandsNothingOnAndPlaysOnFromWhereMixingWouldBe) {
    for (uint8_t i = 0; i < 8; ++i)
        poke(0x1000 + i, static_cast<uint8_t>(10 * (i + 1)));
    play(0, 0x1000, 0x1002, 0x1006, 0x08);
    // Mixing off sends nothing to the recorder, yet the voice still advances. Sample 397 plays
    // point 2 + 395 % 4 = 5, then 2, 3 and 4 follow.
    card.setMixing(false);
    runSamples(397);
    EXPECT_TRUE(out.right.empty());
    card.setMixing(true);
    runSamples(4);
    // The loop repeats points 2 to 5: sample k plays point 2 + (k - 2) % 4.
    EXPECT_EQ(out.right, (std::vector<int16_t>{60 * 128, 30 * 128, 40 * 128, 50 * 128}));
}

} // namespace
