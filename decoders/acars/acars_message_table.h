#pragma once
// The ACARS message table: one entry per good block, filled by the ACARS decoder on the decode
// thread and read by the ACARS list, with the decoder's status text beside it (empty until the
// first block, then "Sync Data" or "No Sync"). After entry 999 the next message replaces entry 0.

#include "decoders/result_table.h"

inline constexpr int kAcarsMessageEntries = 1000;
// Text bytes of one block; a message's text is part of its block.
inline constexpr int kAcarsBlockMaxBytes = 240;

// The fields of one message; a field the block does not carry is empty.
struct AcarsMessageRecord {
    FixedText<1> mode;
    FixedText<2> label;
    FixedText<1> messageId;     // the block id
    FixedText<7> registration;  // without its '.' characters
    FixedText<6> flightId;
    FixedText<4> messageNumber;
    FixedText<kAcarsBlockMaxBytes> text;
};

using AcarsMessageTable = CountedResultTable<AcarsMessageRecord, kAcarsMessageEntries, AtCapacity::Wrap, SyncOnlyText>;
