#pragma once
// The DMR call table: one row per change of the (source, destination) pair of the decoded link
// control, filled by the frame decoder on the thread that drives the DMR decoder and read by the DMR
// list. Once 1000 rows are filled nothing more is stored: the table never holds a row beyond the
// 1000th, and the rows already shown stay as they are.

#include <cstdint>

#include "decoders/result_table.h"

inline constexpr int kDmrCallTableRows = 1000;

enum class DmrCallKind : std::int32_t { Unit = 0, Group = 1, Unknown = 2 };

struct DmrCallRecord {
    std::int32_t reserved = -1;     // written as 0 with every row
    std::int32_t source = -1;       // source id, 24 bits
    std::int32_t destination = -1;  // destination id (talkgroup or unit), 24 bits
    DmrCallKind callKind = DmrCallKind::Unknown;
};

using DmrCallTable = CountedResultTable<DmrCallRecord, kDmrCallTableRows, AtCapacity::Stop, SyncVoiceTexts>;
