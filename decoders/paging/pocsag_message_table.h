#pragma once
// The POCSAG message table: one entry per stored message, filled by the paging decoder (on the
// decode thread, or on the demodulation agent's thread with the sound card) and read by the POCSAG
// list. After entry 9999 the next message replaces entry 0.

#include <string>

#include "decoders/result_table.h"

inline constexpr int kPocsagMessageEntries = 10000;

// The columns as the decoder formats them; the message is as long as the page, so it is the one
// text kept outside the record.
struct PocsagMessageRecord {
    FixedText<7> code;     // the 21-bit address, "%07li"
    FixedText<8> time;     // local time, hh:mm:ss
    FixedText<10> date;    // local date, yyyy-mm-dd
    FixedText<8> mode;     // "POCSAG-1" to "POCSAG-4", by the function
    FixedText<7> type;     // " ALPHA " or "NUMERIC"
    FixedText<4> bitrate;  // " 512", "1200" or "2400"
    std::string message;
};

using PocsagMessageTable = CountedResultTable<PocsagMessageRecord, kPocsagMessageEntries, AtCapacity::Wrap>;
