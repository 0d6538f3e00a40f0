// The fixed texts of the DMR lines: the data-type names, the slot marks and the colour code that
// is written into a slot text without cutting it short.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decoders/digivoice/dmr_texts.h"

namespace {

TEST(DmrTexts, DataTypeNames) {
    const char* expected[16] = {
        " PI Header    ", " VOICE Header ", " TLC          ", " CSBK         ", " MBC Header   ", " MBC          ",
        " DATA Header  ", " RATE 1/2 DATA", " RATE 3/4 DATA", " Slot idle    ", " Rate 1 DATA  ", "              ",
        "              ", "              ", "              ", "              "};
    for (int type = 0; type < 16; ++type) {
        EXPECT_STREQ(dmr_data_type_text(type), expected[type]) << type;
        EXPECT_EQ(std::strlen(dmr_data_type_text(type)), 14u);
        EXPECT_EQ(dmr_data_type_known(type), type <= 10) << type;
    }
    char bits[5];
    dmr_data_type_bits(0xC, bits);
    EXPECT_STREQ(bits, "1100");
    dmr_data_type_bits(0x1, bits);
    EXPECT_STREQ(bits, "0001");
}

TEST(DmrTexts, SlotMarksAndSyncCase) {
    // As a loss of sync leaves them.
    DmrSlotTexts texts;
    dmr_set_slot_text(texts[0].data(), 0, false, false);
    dmr_set_slot_text(texts[1].data(), 1, false, false);
    EXPECT_STREQ(texts[0].data(), " slot0 ");
    EXPECT_STREQ(texts[1].data(), " slot1 ");
    dmr_mark_slot(texts, 1);
    EXPECT_STREQ(texts[0].data(), " slot0 ");
    EXPECT_STREQ(texts[1].data(), "[slot1]");
    dmr_mark_slot(texts, 0);
    EXPECT_STREQ(texts[0].data(), "[slot0]");
    EXPECT_STREQ(texts[1].data(), " slot1 ");
    dmr_set_slot_text(texts[1].data(), 1, false, true);
    EXPECT_STREQ(texts[1].data(), " SLOT1 ");
    dmr_set_slot_text(texts[0].data(), 0, true, true);
    EXPECT_STREQ(texts[0].data(), "[SLOT0]");
}

TEST(DmrTexts, ColourCodeKeepsTheRestOfTheSlotText) {
    // As a loss of sync leaves them.
    DmrSlotTexts texts;
    dmr_set_slot_text(texts[0].data(), 0, false, false);
    dmr_set_slot_text(texts[1].data(), 1, false, false);
    dmr_mark_slot(texts, 0);
    dmr_write_colour_code(texts[0].data(), 7);
    EXPECT_STREQ(texts[0].data(), "[07 t0]");
    dmr_write_colour_code(texts[0].data(), 15);
    EXPECT_STREQ(texts[0].data(), "[15 t0]");
    EXPECT_EQ(std::string(texts[0].data()).size(), 7u);
    EXPECT_STREQ(texts[1].data(), " slot1 ");
}

}  // namespace
