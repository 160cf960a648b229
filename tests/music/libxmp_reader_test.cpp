/*
 * Cross-checks the loader and decodeCell against libxmp on the shipped module. The same bytes go
 * to libxmp, which parses them into its own structures. They also go to a rig's loader, which
 * records where each pattern and sample header lies and uploads the samples to the emulated card.
 * The test then walks the header counts, the order list, every packed cell of every pattern and
 * every sample point. At each step libxmp's view must equal what the player's tables, decodeCell
 * and card memory give. detectCard is called before loadModule, in the same order the loader tests
 * use.
 */
#include <gtest/gtest.h>
#include <xmp.h>

#include "music/decode_cell.h"
#include "music_rig.h"
#include "shipped_module.h"

using testing_support::MusicRig;

namespace {

// Little-endian: the low byte comes first, as the module stores its 16-bit fields.
uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t read32(const uint8_t* p) {
    return uint32_t(read16(p)) | uint32_t(read16(p + 2)) << 16;
}

// Owns one libxmp context; the destructor releases the module and frees the context even when an
// ASSERT returns from the test early.
struct Libxmp {
    xmp_context context = xmp_create_context();
    ~Libxmp() {
        xmp_release_module(context);
        xmp_free_context(context);
    }
};

// libxmp, written by others, reads the shipped module; what it finds must be
// what our player reads, cell by cell and sample by sample.
TEST(ShippedModule, LibxmpReadsWhatThePlayerReads) {
    std::vector<uint8_t> bytes = testing_support::shippedModule();
    ASSERT_FALSE(bytes.empty()) << testing_support::shippedModulePath();
    Libxmp xmp;
    ASSERT_EQ(
        xmp_load_module_from_memory(xmp.context, bytes.data(), static_cast<long>(bytes.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(xmp.context, &info);
    const xmp_module& m = *info.mod;

    MusicRig rig;
    ASSERT_TRUE(rig.music->driver().detectCard());
    music::ModuleLoader& loader = rig.music->loader();
    uint8_t* module = bytes.data();
    loader.loadModule(module);

    // Offsets follow the layout buildModule writes: song length at 64, restart at 66, channels at
    // 68, and the order table from 80.
    const uint8_t channels = module[68];
    EXPECT_EQ(m.chn, channels);
    EXPECT_EQ(m.len, module[64]);
    EXPECT_EQ(m.rst, module[66]);
    for (int pos = 0; pos < m.len; ++pos)
        ASSERT_EQ(m.xxo[pos], module[80 + pos]) << "order position " << pos;

    const uint16_t patterns = read16(module + 70);
    ASSERT_GE(m.pat, patterns); // libxmp may add an empty pattern of its own
    for (uint16_t p = 0; p < patterns; ++p) {
        const uint8_t* header = loader.PatternTable[p];
        // header[5] is the low byte of the row count; the packed cells start right after the
        // 9-byte pattern header.
        ASSERT_EQ(m.xxp[p]->rows, header[5]) << "pattern " << p;
        const uint8_t* cell = header + 9;
        for (int row = 0; row < header[5]; ++row) {
            for (int ch = 0; ch < channels; ++ch) {
                music::ChannelState ours;
                cell = music::decodeCell(cell, ours);
                const xmp_event& e = m.xxt[m.xxp[p]->index[ch]]->event[row];
                SCOPED_TRACE(testing::Message()
                             << "pattern " << p << ", row " << row << ", channel " << ch);
                // libxmp numbers notes 12 higher than the module, while 0 (no note) stays 0; note
                // 49 becomes 61.
                ASSERT_EQ(e.note, ours.note == 0 ? 0 : ours.note + 12);
                ASSERT_EQ(e.ins, ours.instrument);
                ASSERT_EQ(ours.volumeColumn, 0);
                ASSERT_EQ(e.vol, 0);
                ASSERT_EQ(e.f2t, 0);
                ASSERT_EQ(e.fxt, ours.effect);
                ASSERT_EQ(e.fxp, ours.effectParam);
            }
        }
        // After the last cell the decoder must stand exactly at the end of the packed data, whose
        // size is the 16-bit field at header+7.
        ASSERT_EQ(cell, header + 9 + read16(header + 7)) << "pattern " << p;
    }

    const uint16_t instruments = read16(module + 72);
    ASSERT_EQ(m.ins, instruments);
    for (int i = 0; i < instruments; ++i) {
        SCOPED_TRACE(testing::Message() << "instrument " << i + 1);
        const xmp_instrument& ins = m.xxi[i];
        const uint8_t* header = loader.SampleTable[i];
        ASSERT_EQ(ins.nsm, header ? 1 : 0);
        if (!header) continue;
        // A non-null sample header means exactly one sample in libxmp; its length is the header's
        // first 32-bit field.
        const xmp_sample& s = m.xxs[ins.sub[0].sid];
        const uint32_t length = read32(header);
        ASSERT_EQ(static_cast<uint32_t>(s.len), length);
        ASSERT_EQ(s.flg & XMP_SAMPLE_16BIT, 0);
        // Bit 0 of the type byte at offset 14 is the loop flag; libxmp's loop end is start plus
        // length, so start 100 with length 400 ends at 500.
        const bool loops = header[14] & 1;
        ASSERT_EQ((s.flg & XMP_SAMPLE_LOOP) != 0, loops);
        if (loops) {
            EXPECT_EQ(static_cast<uint32_t>(s.lps), read32(header + 4));
            EXPECT_EQ(static_cast<uint32_t>(s.lpe), read32(header + 4) + read32(header + 8));
        }
        // The loader wrote the card address at offset 18; libxmp's decoded points must equal the
        // card bytes from there on.
        const uint32_t address = read32(header + 18);
        for (uint32_t k = 0; k < length; ++k)
            ASSERT_EQ(s.data[k], rig.card().memoryAt(address + k)) << "point " << k;
    }
}

} // namespace
