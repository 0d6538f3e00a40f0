#pragma once
// The TETRA call table: one row per call, filled by the call-control handlers (D-SETUP, D-CONNECT,
// D-TX GRANTED, D-RELEASE) on the decode thread and read by the TETRA list. A call's row is its call
// identifier minus the first call identifier the decoder saw, so the table covers the 1000 call
// identifiers from that one on; a call outside them is decoded but not stored.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "decoders/result_table.h"

inline constexpr int kTetraCallTableRows = 1000;

// One call. Every field is -1 until a handler writes it.
struct TetraCallRecord {
    std::int32_t callId = -1;               // 14-bit call identifier (D-SETUP, D-TX GRANTED)
    std::int32_t from = -1;                 // SSI of the address that carried the D-SETUP
    std::int32_t to = -1;                   // temporary address of the call's first D-SETUP
    std::int32_t toGroup = -1;              // a different temporary address of a later D-SETUP
    std::int32_t connected = -1;            // 1 once a D-CONNECT was seen
    std::int32_t disconnectCause = -1;      // 5-bit cause of the D-RELEASE
    std::int32_t transmissionGranted = -1;  // 1 once a D-TX GRANTED was seen
    std::int32_t duplex = -1;               // simplex/duplex bit of the D-SETUP
    std::int32_t usageMarker = -1;          // usage marker of the address: the voice id
};

class TetraCallTable : public ResultTable<TetraCallRecord, kTetraCallTableRows, SyncVoiceTexts> {
public:
    // Rows in use: largest - first + 1 once a call identifier above 0 is stored, else none. A pair
    // that the table cannot hold (first unset, largest below first, a span beyond the capacity)
    // gives at most the capacity and never a negative count.
    static constexpr int RowsFor(int firstCallId, int largestCallId) {
        if (largestCallId <= 0 || firstCallId <= 0 || largestCallId < firstCallId) return 0;
        const std::int64_t span = std::int64_t{largestCallId} - firstCallId + 1;
        return static_cast<int>(std::min<std::int64_t>(span, kTetraCallTableRows));
    }

    // D-SETUP and D-TX GRANTED: fills the call's row and stores its call identifier there, which
    // raises the largest call identifier. fill is called as fill(TetraCallRecord&). False when the
    // call has no row.
    template <class Fill>
    bool Store(int callId, Fill&& fill) {
        std::lock_guard<std::mutex> lock(mutex_);
        const int row = RowLocked(callId);
        if (row < 0) return false;
        auto store = [&](TetraCallRecord& record) {
            fill(record);
            record.callId = callId;
        };
        FillLocked(entries_[row], store);
        if (callId > largest_) {
            largest_ = callId;
            rowsInUse_ = RowsFor(first_, largest_);
        }
        return true;
    }

    // D-CONNECT and D-RELEASE: fills other fields of the call's row; its call identifier is left as
    // it is, so a call whose D-SETUP was missed keeps -1 there and the list skips it.
    template <class Fill>
    bool Amend(int callId, Fill&& fill) {
        std::lock_guard<std::mutex> lock(mutex_);
        const int row = RowLocked(callId);
        if (row < 0) return false;
        FillLocked(entries_[row], fill);
        return true;
    }

    // A D-RELEASE without a call identifier: amends the newest row in use (highest call identifier
    // first) that match(const TetraCallRecord&) accepts. False when none does.
    template <class Match, class Fill>
    bool AmendNewestWhere(Match&& match, Fill&& fill) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int row = ClampedRowsLocked() - 1; row >= 0; --row) {
            if (!match(static_cast<const TetraCallRecord&>(entries_[row].record))) continue;
            FillLocked(entries_[row], fill);
            return true;
        }
        return false;
    }

    // The reader: a row whose call identifier is 0 or below is not a call the list can show; it
    // keeps its changed flag until a D-SETUP or D-TX GRANTED stores the call.
    int CopyChanged(std::vector<Row>& out) {
        return CopyChangedWhere(out, [](const TetraCallRecord& record) { return record.callId > 0; });
    }

    // -1 until the first call identifier above 0 is seen; fixed from then on.
    int FirstCallId() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return first_;
    }
    // 0 until a call identifier is stored.
    int LargestCallId() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return largest_;
    }

private:
    // The call's row, or -1. The first call identifier is fixed here by the first one above 0 that
    // any handler meets; before it is fixed no call has a row.
    int RowLocked(int callId) {
        if (first_ < 0) {
            if (callId <= 0) return -1;
            first_ = callId;
        }
        const std::int64_t row = std::int64_t{callId} - first_;
        return row >= 0 && row < kTetraCallTableRows ? static_cast<int>(row) : -1;
    }

    int first_ = -1;
    int largest_ = 0;
};
