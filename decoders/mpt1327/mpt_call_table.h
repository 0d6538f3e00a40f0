#pragma once
// The MPT-1327 call table: one entry per channel assignment (GTC) with a channel other than 0,
// filled by the decoder on the decode thread and read by the MPT-1327 list. After entry 999 the
// next assignment replaces entry 0, then entry 1 and so on.

#include <cstdint>

#include "decoders/result_table.h"

inline constexpr int kMptCallTableEntries = 1000;
// MPT-1327 traffic channels lie 12.5 kHz apart, counted up from the network's channel 0, which is
// taken to lie at 403.998 MHz until the network's own channel numbers place it.
inline constexpr double kMptChannelSpacingMHz = 0.0125;
inline constexpr double kMptDefaultBaseMHz = 403.998;

enum class MptCallType : std::int32_t { Voice = 0, Data = 1, Unknown = 2 };

struct MptCallRecord {
    std::int32_t channel = -1;  // traffic channel number of the assignment, 10 bits
    std::int32_t from = -1;     // calling unit (IDENT2), 13 bits
    std::int32_t to = -1;       // called unit (IDENT1), 13 bits
    std::int32_t prefix = -1;   // PFIX, 7 bits
    MptCallType callType = MptCallType::Unknown;
};

using MptCallTable = CountedResultTable<MptCallRecord, kMptCallTableEntries, AtCapacity::Wrap, SyncVoiceTexts>;
