// The TETRA call table: rows numbered from the first call identifier, the 1000-identifier window,
// the rows in use, and the rows the list skips.

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "decoders/tetra/tetra_call_table.h"

namespace {

using Rows = std::vector<TetraCallTable::Row>;

// A D-SETUP as the handler stores it.
bool StoreSetup(TetraCallTable& table, int callId, int from) {
    return table.Store(callId, [&](TetraCallRecord& r) {
        r.from = from;
        r.duplex = 0;
    });
}

TEST(TetraCallTable, AFreshRowHoldsMinusOneEverywhere) {
    const TetraCallRecord r;
    for (int field : {r.callId, r.from, r.to, r.toGroup, r.connected, r.disconnectCause, r.transmissionGranted,
                      r.duplex, r.usageMarker}) {
        EXPECT_EQ(field, -1);
    }
    TetraCallTable table;
    EXPECT_EQ(table.FirstCallId(), -1);
    EXPECT_EQ(table.LargestCallId(), 0);
    EXPECT_EQ(table.RowsInUse(), 0);
    EXPECT_EQ(kTetraCallTableRows, 1000);
}

TEST(TetraCallTable, RowIsTheCallIdentifierMinusTheFirst) {
    struct Case {
        int callId;
        bool stored;
        int row;
    };
    // The first call seen is 500: it takes row 0 and the window is 500 to 1499.
    const Case cases[] = {{500, true, 0}, {1499, true, 999}, {1500, false, -1}, {499, false, -1}, {501, true, 1}};
    TetraCallTable table;
    Rows rows;
    for (const auto& c : cases) {
        EXPECT_EQ(StoreSetup(table, c.callId, c.callId + 7), c.stored) << c.callId;
        table.CopyChanged(rows);
        if (!c.stored) {
            EXPECT_TRUE(rows.empty()) << c.callId;
            continue;
        }
        ASSERT_EQ(rows.size(), 1u) << c.callId;
        EXPECT_EQ(rows[0].index, c.row);
        EXPECT_EQ(rows[0].record.callId, c.callId);
        EXPECT_EQ(rows[0].record.from, c.callId + 7);
    }
    EXPECT_EQ(table.FirstCallId(), 500);
    EXPECT_EQ(table.LargestCallId(), 1499) << "calls outside the window leave the largest alone";
    EXPECT_EQ(table.RowsInUse(), 1000);
}

TEST(TetraCallTable, CallIdentifierZeroHasNoRow) {
    TetraCallTable table;
    EXPECT_FALSE(StoreSetup(table, 0, 1)) << "before the first call is known";
    EXPECT_FALSE(table.Amend(0, [](TetraCallRecord& r) { r.connected = 1; }));
    EXPECT_EQ(table.FirstCallId(), -1) << "0 does not fix the first call identifier";
    EXPECT_TRUE(StoreSetup(table, 3, 1));
    EXPECT_FALSE(StoreSetup(table, 0, 1)) << "after it";
    EXPECT_FALSE(StoreSetup(table, -2, 1));
    EXPECT_EQ(table.FirstCallId(), 3);
    EXPECT_EQ(table.LargestCallId(), 3);
}

TEST(TetraCallTable, RowsInUseFollowTheLargestStoredCall) {
    TetraCallTable table;
    StoreSetup(table, 20, 1);
    StoreSetup(table, 24, 1);
    EXPECT_EQ(table.RowsInUse(), 5);
    StoreSetup(table, 22, 1);  // below the largest: no change
    EXPECT_EQ(table.RowsInUse(), 5);
    table.Amend(30, [](TetraCallRecord& r) { r.connected = 1; });  // a D-CONNECT stores no call identifier
    EXPECT_EQ(table.LargestCallId(), 24);
    EXPECT_EQ(table.RowsInUse(), 5);
}

TEST(TetraCallTable, RowsForTheFirstAndLargestCall) {
    struct Case {
        int first;
        int largest;
        int rows;
    };
    const Case cases[] = {
        {500, 0, 0},         // nothing stored yet
        {500, 500, 1},       //
        {500, 1499, 1000},   // the whole window
        {1, 16383, 1000},    // a span beyond the capacity reads at most the capacity
        {500, 499, 0},       // largest below the first
        {-1, 10, 0},         // first never set
        {0, 10, 0},          //
        {500, -5, 0},        //
        {1, INT_MAX, 1000},  // no overflow
        {INT_MIN, INT_MAX, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TetraCallTable::RowsFor(c.first, c.largest), c.rows) << c.first << " " << c.largest;
    }
}

// A D-CONNECT whose D-SETUP was missed: its row keeps call identifier -1 and the list skips it,
// but the news is not lost: once the call is stored the row is copied with both.
TEST(TetraCallTable, RowWithoutACallIdentifierWaitsForTheCall) {
    TetraCallTable table;
    StoreSetup(table, 100, 1);
    StoreSetup(table, 103, 1);
    Rows rows;
    table.CopyChanged(rows);
    EXPECT_TRUE(table.Amend(101, [](TetraCallRecord& r) {
        r.connected = 1;
        r.usageMarker = 9;
    }));
    EXPECT_EQ(table.CopyChanged(rows), 0);
    EXPECT_EQ(table.CopyChanged(rows), 0);
    EXPECT_TRUE(table.Store(101, [](TetraCallRecord& r) { r.transmissionGranted = 1; }));
    ASSERT_EQ(table.CopyChanged(rows), 1);
    EXPECT_EQ(rows[0].index, 1);
    EXPECT_EQ(rows[0].record.callId, 101);
    EXPECT_EQ(rows[0].record.connected, 1);
    EXPECT_EQ(rows[0].record.usageMarker, 9);
    EXPECT_EQ(rows[0].record.transmissionGranted, 1);
    EXPECT_EQ(rows[0].record.from, -1);
}

TEST(TetraCallTable, AmendWritesOnlyWhatItFillsAndMarksTheRow) {
    TetraCallTable table;
    table.Store(40, [](TetraCallRecord& r) {
        r.from = 1001;
        r.to = 2002;
        r.usageMarker = 5;
    });
    Rows rows;
    table.CopyChanged(rows);
    ASSERT_TRUE(table.SetListRow(rows[0].index, rows[0].generation, 0));
    table.Amend(40, [](TetraCallRecord& r) { r.disconnectCause = 13; });
    ASSERT_EQ(table.CopyChanged(rows), 1);
    const auto& r = rows[0].record;
    EXPECT_EQ(r.callId, 40);
    EXPECT_EQ(r.from, 1001);
    EXPECT_EQ(r.to, 2002);
    EXPECT_EQ(r.usageMarker, 5);
    EXPECT_EQ(r.disconnectCause, 13);
    EXPECT_EQ(rows[0].listRow, 0) << "the list row stays with the call";
}

TEST(TetraCallTable, ReleaseWithoutCallIdentifierFindsTheNewestMatchingRow) {
    TetraCallTable table;
    const std::pair<int, int> calls[] = {{10, 66}, {11, 55}, {12, 55}, {13, 77}};  // (call id, to)
    for (const auto& [id, to] : calls) table.Store(id, [&](TetraCallRecord& r) { r.to = to; });
    table.Amend(14, [](TetraCallRecord& r) { r.to = 55; });  // beyond the rows in use: not searched
    Rows rows;
    table.CopyChanged(rows);
    auto release = [](TetraCallRecord& r) { r.disconnectCause = 2; };
    EXPECT_TRUE(table.AmendNewestWhere([](const TetraCallRecord& r) { return r.to == 55; }, release));
    EXPECT_FALSE(table.AmendNewestWhere([](const TetraCallRecord& r) { return r.to == 99; }, release));
    ASSERT_EQ(table.CopyChanged(rows), 1);
    EXPECT_EQ(rows[0].record.callId, 12);
    EXPECT_EQ(rows[0].record.disconnectCause, 2);
}

TEST(TetraCallTable, StatusTextsStartAsNoSyncAndNoVoice) {
    TetraCallTable table;
    auto texts = table.CopyStatus();
    EXPECT_EQ(texts.sync.View(), "No Sync");
    EXPECT_EQ(texts.voice.View(), "No Voice");
    table.SetVoiceText("Voice");
    EXPECT_EQ(table.CopyStatus().voice.View(), "Voice");
    EXPECT_EQ(table.CopyStatus().sync.View(), "No Sync");
}

}  // namespace
