#pragma once
// The DMR frame decoder's fixed texts: the data types of a burst's slot type and the two
// seven-character slot texts of the standard-output lines.
//
// A slot text is " slot0 " or " slot1 " as the search leaves it: the slot the decoder is in now
// gets "[" and "]" at its ends, the other slot spaces; a data sync word writes it in lower case, a
// voice sync word in upper case; the EMB's colour code is written into slot 0's text.

#include <array>
#include <cstdint>

inline constexpr int kDmrSlotTextChars = 7;
inline constexpr int kDmrSlotTextBytes = kDmrSlotTextChars + 1;
inline constexpr int kDmrDataTypeTextChars = 14;
// The texts of slots 0 and 1, each NUL-terminated.
using DmrSlotTexts = std::array<std::array<char, kDmrSlotTextBytes>, 2>;

// The text of a 4-bit data type, 14 characters: " PI Header    " to " Rate 1 DATA  " for 0000 to
// 1010, 14 spaces for the others.
const char* dmr_data_type_text(int dataType);
// True for the data types 0000 to 1010.
bool dmr_data_type_known(int dataType);
// The data type 1001, an idle burst.
inline constexpr int kDmrDataTypeIdle = 0x9;

// The four bits of a data type as the characters '0' and '1', most significant first, and a NUL.
void dmr_data_type_bits(int dataType, char out[5]);

// Marks slot (0 or 1) as the current one.
void dmr_mark_slot(DmrSlotTexts& texts, int slot);
// The whole text of one slot: "[slot0]" or "[SLOT0]" for the current slot (upper: a voice sync
// word), " slot0 " or " SLOT0 " for the other slot.
void dmr_set_slot_text(char text[kDmrSlotTextBytes], int slot, bool current, bool upper);
// Writes the colour code as two digits at characters 1 and 2 of the text and a space at 3; the
// other characters and the end of the text stay.
void dmr_write_colour_code(char text[kDmrSlotTextBytes], int colourCode);
