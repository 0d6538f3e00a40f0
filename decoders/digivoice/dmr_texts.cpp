#include "decoders/digivoice/dmr_texts.h"

#include <cstring>

namespace {

constexpr const char* kDataTypeTexts[] = {
    " PI Header    ",  // 0000
    " VOICE Header ",  // 0001
    " TLC          ",  // 0010
    " CSBK         ",  // 0011
    " MBC Header   ",  // 0100
    " MBC          ",  // 0101
    " DATA Header  ",  // 0110
    " RATE 1/2 DATA",  // 0111
    " RATE 3/4 DATA",  // 1000
    " Slot idle    ",  // 1001
    " Rate 1 DATA  ",  // 1010
};
constexpr int kKnownDataTypes = static_cast<int>(sizeof kDataTypeTexts / sizeof kDataTypeTexts[0]);
constexpr const char* kUnknownDataTypeText = "              ";

}  // namespace

bool dmr_data_type_known(int dataType) { return dataType >= 0 && dataType < kKnownDataTypes; }

const char* dmr_data_type_text(int dataType) {
    return dmr_data_type_known(dataType) ? kDataTypeTexts[dataType] : kUnknownDataTypeText;
}

void dmr_data_type_bits(int dataType, char out[5]) {
    for (int i = 0; i < 4; ++i) out[i] = ((dataType >> (3 - i)) & 1) ? '1' : '0';
    out[4] = '\0';
}

void dmr_mark_slot(DmrSlotTexts& texts, int slot) {
    const std::size_t current = static_cast<std::size_t>(slot & 1);
    texts[current][0] = '[';
    texts[current][kDmrSlotTextChars - 1] = ']';
    texts[1 - current][0] = ' ';
    texts[1 - current][kDmrSlotTextChars - 1] = ' ';
}

void dmr_set_slot_text(char text[kDmrSlotTextBytes], int slot, bool current, bool upper) {
    const char* name = upper ? "SLOT" : "slot";
    text[0] = current ? '[' : ' ';
    std::memcpy(text + 1, name, 4);
    text[5] = static_cast<char>('0' + (slot & 1));
    text[6] = current ? ']' : ' ';
    text[7] = '\0';
}

void dmr_write_colour_code(char text[kDmrSlotTextBytes], int colourCode) {
    const int cc = colourCode < 0 ? 0 : colourCode % 100;
    const char digits[3] = {static_cast<char>('0' + cc / 10), static_cast<char>('0' + cc % 10), ' '};
    std::memcpy(text + 1, digits, sizeof digits);
}
