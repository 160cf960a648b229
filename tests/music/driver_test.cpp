/*
 * Tests the Ultrasound driver of the music code against the card simulated by MusicRig, checking
 * logged port traffic, the card message in program memory and the simulated voices' registers.
 * probe builds the exact port sequence the driver must produce for one candidate base. The tests
 * cover detection in candidate order, musicInit's announcements with and without a card,
 * resetCard's voice setup, and startVoice's register programming.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "music/volume_table.h"
#include "music_rig.h"
#include "services/dos_area.h"

using pc::PortAccess;
using testing_support::MusicRig;

namespace {

// The card message is 38 bytes, ending in '$', at a fixed offset in the program's memory.
std::string messageInMemory(MusicRig& rig) {
    const uint8_t* text =
        rig.ext->linear(rig.ext->programBase() + services::DosArea::kCardFoundMessage);
    return std::string(reinterpret_cast<const char*>(text), 38);
}

// The port traffic of probing one candidate base.
std::vector<PortAccess> probe(uint16_t base, uint8_t readBack) {
    auto out = [](uint16_t port, uint8_t v) { return PortAccess{PortAccess::Out, 8, port, v}; };
    // A delay unit is 7 reads of port 0x300, logged as returning 0xFF.
    auto delay = [](std::vector<PortAccess>& log, int units) {
        for (int i = 0; i < 7 * units; ++i)
            log.push_back({PortAccess::In, 8, 0x300, 0xFF});
    };
    // For base 0x220 these are 0x323 and 0x325, the registerSelect and dataHigh of the test below.
    const uint16_t select = base + 0x103, data = base + 0x105;
    // Register 0x4C is written 0, then after a delay 1. Next, address registers 0x43 and 0x44 are
    // set, 0xAA is written at base+0x107, and after a delay the same address is read back; the
    // card answers by returning 0xAA.
    std::vector<PortAccess> log = {out(select, 0x4C), out(data, 0x00)};
    delay(log, 2);
    const std::vector<PortAccess> address = {out(select, 0x43),
                                             {PortAccess::Out, 16, uint16_t(base + 0x104), 0},
                                             out(select, 0x44),
                                             out(data, 0x00)};
    log.insert(log.end(), {out(select, 0x4C), out(data, 0x01)});
    log.insert(log.end(), address.begin(), address.end());
    log.push_back(out(base + 0x107, 0xAA));
    delay(log, 6);
    log.insert(log.end(), address.begin(), address.end());
    log.push_back({PortAccess::In, 8, uint16_t(base + 0x107), readBack});
    return log;
}

TEST(DetectCard, FindsACardAt220hOnTheThirdCandidate) {
    MusicRig rig(0x220);
    rig.startLog();
    ASSERT_TRUE(rig.music->driver().detectCard());
    std::vector<PortAccess> expected;
    // 0x200 and 0x210 read back 0xFF, so the driver goes on; 0x220 returns 0xAA and detection
    // stops there.
    for (uint16_t base : {0x200, 0x210}) {
        const auto p = probe(base, 0xFF);
        expected.insert(expected.end(), p.begin(), p.end());
    }
    const auto found = probe(0x220, 0xAA);
    expected.insert(expected.end(), found.begin(), found.end());
    EXPECT_EQ(rig.log, expected);
    const music::UltrasoundPorts& ports = rig.music->driver().ports;
    EXPECT_EQ(ports.base, 0x220);
    // Each port is base plus a fixed offset: 0x220 + 0x102 = 0x322, up to 0x220 + 0x107 = 0x327.
    EXPECT_EQ(ports.voiceSelect, 0x322);
    EXPECT_EQ(ports.registerSelect, 0x323);
    EXPECT_EQ(ports.dataLow, 0x324);
    EXPECT_EQ(ports.dataHigh, 0x325);
    EXPECT_EQ(ports.dramData, 0x327);
    EXPECT_EQ(messageInMemory(rig), "Gravis Ultrasound at port 220h found.$");
}

struct PortCase {
    std::optional<uint16_t> card;
    const char* console; // what musicInit prints
    char digit;          // the message's port digit afterwards
};

class MusicInitPortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(MusicInitPortTest, AnnouncesTheFoundPortAndOnlyThat) {
    const PortCase& c = GetParam();
    MusicRig rig(c.card);
    std::vector<uint8_t> module = testing_support::buildModule({});
    EXPECT_EQ(rig.music->musicInit(module.data()), c.card.has_value());
    EXPECT_EQ(rig.console, c.console);
    // Index 27 is the port's middle digit: "Gravis Ultrasound at port " has 26 characters, so
    // index 26 is '2' and 27 is the next one. With no card, '9' is expected.
    EXPECT_EQ(messageInMemory(rig)[27], c.digit);
    EXPECT_EQ(rig.music->driver().cardPresent(), c.card.has_value());
    // With no card, base is left at 0xFFFF.
    if (!c.card) EXPECT_EQ(rig.music->driver().ports.base, 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicInitPortTest,
    ::testing::Values(PortCase{0x200, "Gravis Ultrasound at port 200h found.", '0'},
                      PortCase{0x240, "Gravis Ultrasound at port 240h found.", '4'},
                      PortCase{0x280, "Gravis Ultrasound at port 280h found.", '8'},
                      PortCase{std::nullopt, "", '9'}));

TEST(ResetCard, StopsEveryVoiceAndPansTheChannels) {
    MusicRig rig;
    music::UltrasoundDriver& driver = rig.music->driver();
    ASSERT_TRUE(driver.detectCard());
    rig.startLog();
    driver.resetCard(4);
    // A register write is a select at 0x323 followed directly by a data byte at 0x325.
    auto wrote = [&](uint8_t reg, uint8_t value) {
        const PortAccess write[] = {{PortAccess::Out, 8, 0x323, reg},
                                    {PortAccess::Out, 8, 0x325, value}};
        return std::search(rig.log.begin(), rig.log.end(), std::begin(write), std::end(write)) !=
               rig.log.end();
    };
    EXPECT_TRUE(wrote(0x0E, 0xC4));
    EXPECT_TRUE(wrote(0x4C, 0x07)) << "the card runs with output and interrupts on";
    EXPECT_EQ(rig.card().activeVoices(), 5);
    const uint8_t pans[16] = {2, 5, 8, 11, 14, 1, 4, 7, 10, 13, 0, 3, 6, 9, 12, 15};
    // The pan is (2 + 3 × v) mod 16, repeated for voices 16 to 31; for v = 5 that is 17 mod 16 =
    // 1.
    for (int v = 0; v < 32; ++v) {
        EXPECT_EQ(rig.card().voice(v).pan(), pans[v % 16]) << v;
        EXPECT_FALSE(rig.card().voice(v).running()) << v;
    }
}

struct StartCase {
    const char* name;
    music::SampleProperties sample;
    uint32_t end; // from the sample's card address
    uint8_t control;
};

class StartVoiceTest : public ::testing::TestWithParam<StartCase> {};

// The high register gives the upper bits shifted by 7, and the low register's top 7 bits (>> 9)
// give the lower bits. For 0x12345 the high register holds 0x246 and the low bits are 0x45.
uint32_t addressOf(const pc::Gf1Voice& v, uint8_t highReg) {
    return (uint32_t(v.read(highReg)) << 7) | (v.read(uint8_t(highReg + 1)) >> 9);
}

TEST_P(StartVoiceTest, ProgramsPositionLoopEndFrequencyAndControl) {
    const StartCase& c = GetParam();
    MusicRig rig;
    music::UltrasoundDriver& driver = rig.music->driver();
    ASSERT_TRUE(driver.detectCard());
    driver.resetCard(4);
    driver.buildFrequencyTable();
    driver.startVoice(2, c.sample, 40, 2668);
    const pc::Gf1Voice& v = rig.card().voice(2);
    const uint32_t a = c.sample.cardAddress;
    EXPECT_EQ(addressOf(v, 0x0A), a);
    // The low 9 bits of the low register are the fraction and must be zero.
    EXPECT_EQ(v.read(0x0B) & 0x1FF, 0) << "no fraction";
    EXPECT_EQ(addressOf(v, 0x02), a + c.sample.loopStart) << "written looping or not";
    // For the looping case, end 6798 is 2520 + 4278; for the one-shot it is 4104, the sample's
    // second value.
    EXPECT_EQ(addressOf(v, 0x04), a + c.end);
    // 0x08 when the sample loops, 0x00 when it plays once.
    EXPECT_EQ(v.read(0x00), c.control);
    EXPECT_EQ(v.read(0x01), 67);
    // Volume 40 is written through VolumeTable.
    EXPECT_EQ(v.read(0x09), music::VolumeTable[40]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartVoiceTest,
    ::testing::Values(StartCase{"looping", {0x12345, 9000, 2520, 4278, true}, 6798, 0x08},
                      StartCase{"one_shot", {0x2A0FF, 4104, 2520, 0, false}, 4104, 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
