// The rules every result table shares, on small tables so that the capacity is reached in a few
// entries: what the refresh copies, the wrap and stop rules, the list rows, the status texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoders/result_table.h"

namespace {

struct Probe {
    int value = -1;
    FixedText<4> tag;
};

constexpr int kProbeEntries = 4;
using WrapTable = CountedResultTable<Probe, kProbeEntries, AtCapacity::Wrap, SyncVoiceTexts>;
using StopTable = CountedResultTable<Probe, kProbeEntries, AtCapacity::Stop>;
using Rows = std::vector<ChangedRow<Probe>>;

template <class Table>
int AppendValue(Table& table, int value) {
    return table.Append([&](Probe& p) {
        p.value = value;
        p.tag.Set(std::to_string(value));
    });
}

// (index, value) of each copied row, in copy order.
std::vector<std::pair<int, int>> IndexAndValue(const Rows& rows) {
    std::vector<std::pair<int, int>> out;
    for (const auto& row : rows) out.emplace_back(row.index, row.record.value);
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

TEST(FixedText, KeepsAtMostItsCapacityAndEndsAtANul) {
    struct Case {
        std::string_view in;
        std::string_view kept;
    };
    const Case cases[] = {
        {"", ""}, {"ab", "ab"}, {"abcd", "abcd"}, {"abcdef", "abcd"}, {std::string_view("a\0bc", 4), "a"},
    };
    for (const auto& c : cases) {
        FixedText<4> text(c.in);
        EXPECT_EQ(text.View(), c.kept) << c.in;
        EXPECT_EQ(std::string_view(text.CStr()), c.kept) << "NUL-terminated: " << c.in;
        EXPECT_EQ(text.Empty(), c.kept.empty());
    }
    FixedText<4> text(std::string_view("abcd"));
    text.Set("x");  // a shorter text replaces the whole old one
    EXPECT_EQ(text.View(), "x");
    EXPECT_EQ(std::string_view(text.CStr()), "x");
}

TEST(ResultTable, AFreshTableHasNothingToCopy) {
    WrapTable table;
    Rows rows;
    EXPECT_EQ(table.CopyChanged(rows), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(table.RowsInUse(), 0);
    EXPECT_EQ(table.Count(), 0);
}

TEST(ResultTable, CopiesChangedRowsWithTheirIndexesOnce) {
    WrapTable table;
    EXPECT_EQ(AppendValue(table, 10), 0);
    EXPECT_EQ(AppendValue(table, 11), 1);
    EXPECT_EQ(AppendValue(table, 12), 2);
    Rows rows = {ChangedRow<Probe>{}};  // stale contents are dropped
    EXPECT_EQ(table.CopyChanged(rows), 3);
    EXPECT_EQ(IndexAndValue(rows), (Pairs{{0, 10}, {1, 11}, {2, 12}}));
    EXPECT_EQ(rows[1].record.tag.View(), "11");
    EXPECT_EQ(rows[1].listRow, -1);
    // The flags were cleared by the copy.
    EXPECT_EQ(table.CopyChanged(rows), 0);
    EXPECT_TRUE(rows.empty());
}

TEST(ResultTable, CopiesOnlyTheRowsThatChangedSinceTheLastCopy) {
    WrapTable table;
    for (int v = 0; v < 3; ++v) AppendValue(table, v);
    Rows rows;
    table.CopyChanged(rows);
    const int index = table.UpdateOrAppend([](const Probe& p) { return p.value == 1; },
                                           [](Probe& p, bool added) {
                                               EXPECT_FALSE(added);
                                               p.value = 21;
                                           });
    EXPECT_EQ(index, 1);
    EXPECT_EQ(table.CopyChanged(rows), 1);
    EXPECT_EQ(IndexAndValue(rows), (Pairs{{1, 21}}));
    EXPECT_EQ(rows[0].record.tag.View(), "1") << "an update keeps the fields it does not write";
}

TEST(ResultTable, UpdateOrAppendAddsANewRecordWhenNoneMatches) {
    WrapTable table;
    AppendValue(table, 5);
    bool sawAdded = false;
    const int index = table.UpdateOrAppend([](const Probe& p) { return p.value == 6; },
                                           [&](Probe& p, bool added) {
                                               sawAdded = added;
                                               EXPECT_EQ(p.value, -1) << "a new record starts from its initial values";
                                               p.value = 6;
                                           });
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(sawAdded);
    EXPECT_EQ(table.Count(), 2);
}

TEST(ResultTable, WrapReplacesTheOldestEntryAsANewRecord) {
    WrapTable table;
    Rows rows;
    for (int v = 0; v < kProbeEntries; ++v) EXPECT_EQ(AppendValue(table, v), v);
    EXPECT_EQ(table.Count(), 0) << "the count returns to 0 after the last entry";
    table.CopyChanged(rows);
    const auto oldGeneration = rows[0].generation;
    ASSERT_TRUE(table.SetListRow(0, rows[0].generation, 7));

    EXPECT_EQ(AppendValue(table, 100), 0);
    EXPECT_EQ(AppendValue(table, 101), 1);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.RowsInUse(), kProbeEntries);
    EXPECT_EQ(table.CopyChanged(rows), 2);
    EXPECT_EQ(IndexAndValue(rows), (Pairs{{0, 100}, {1, 101}}));
    EXPECT_EQ(rows[0].listRow, -1) << "the new record has not been shown";
    EXPECT_NE(rows[0].generation, oldGeneration);
}

// After a wrap the count is small, but the entries above it may still hold news: the refresh must
// not read only the entries below the count.
TEST(ResultTable, WrapStillCopiesNewsAboveTheCount) {
    WrapTable table;
    for (int v = 0; v <= kProbeEntries; ++v) AppendValue(table, v);
    EXPECT_EQ(table.Count(), 1);
    Rows rows;
    EXPECT_EQ(table.CopyChanged(rows), kProbeEntries);
    EXPECT_EQ(IndexAndValue(rows), (Pairs{{0, 4}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST(ResultTable, StopKeepsTheFirstRecordsOnceFull) {
    StopTable table;
    for (int v = 0; v < kProbeEntries; ++v) EXPECT_EQ(AppendValue(table, v), v);
    EXPECT_EQ(AppendValue(table, 99), -1);
    EXPECT_EQ(table.UpdateOrAppend([](const Probe&) { return false; },
                                   [](Probe&, bool) { ADD_FAILURE() << "nothing may be filled"; }),
              -1);
    EXPECT_EQ(table.Count(), kProbeEntries);
    Rows rows;
    EXPECT_EQ(table.CopyChanged(rows), kProbeEntries);
    EXPECT_EQ(IndexAndValue(rows), (Pairs{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    // A full table still updates the records it holds.
    EXPECT_EQ(table.UpdateOrAppend([](const Probe& p) { return p.value == 2; }, [](Probe& p, bool) { p.value = 22; }),
              2);
    EXPECT_EQ(table.CopyChanged(rows), 1);
    EXPECT_EQ(IndexAndValue(rows), (Pairs{{2, 22}}));
}

TEST(ResultTable, ListRowIsKeptForTheRecordItWasGivenFor) {
    WrapTable table;
    AppendValue(table, 1);
    Rows rows;
    table.CopyChanged(rows);
    ASSERT_EQ(rows.size(), 1u);
    const auto shown = rows[0];

    EXPECT_TRUE(table.SetListRow(shown.index, shown.generation, 3));
    table.UpdateOrAppend([](const Probe&) { return true; }, [](Probe& p, bool) { p.value = 2; });
    table.CopyChanged(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].listRow, 3);

    EXPECT_FALSE(table.SetListRow(shown.index, shown.generation + 1, 9)) << "another record's generation";
    EXPECT_FALSE(table.SetListRow(-1, shown.generation, 9));
    EXPECT_FALSE(table.SetListRow(kProbeEntries, 0, 9));
}

// A row shown just before its entry was reused must not lend its list row to the new record.
TEST(ResultTable, ListRowOfAReplacedRecordIsRefused) {
    WrapTable table;
    for (int v = 0; v < kProbeEntries; ++v) AppendValue(table, v);
    Rows rows;
    table.CopyChanged(rows);
    const auto shown = rows[0];
    AppendValue(table, 50);  // entry 0 goes to a new record before the list row comes back
    EXPECT_FALSE(table.SetListRow(shown.index, shown.generation, 4));
    table.CopyChanged(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.value, 50);
    EXPECT_EQ(rows[0].listRow, -1);
}

TEST(ResultTable, RestartPutsTheStoredRecordsOutOfUse) {
    WrapTable table;
    for (int v = 0; v < 3; ++v) AppendValue(table, v);
    table.Restart();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.RowsInUse(), 0);
    Rows rows;
    EXPECT_EQ(table.CopyChanged(rows), 0) << "news of the old records is not shown";
    // The old records are not searched; a new one goes to entry 0 as a fresh record.
    bool added = false;
    EXPECT_EQ(table.UpdateOrAppend([](const Probe& p) { return p.value == 1; },
                                   [&](Probe& p, bool isNew) {
                                       added = isNew;
                                       p.value = 7;
                                   }),
              0);
    EXPECT_TRUE(added);
    EXPECT_EQ(table.CopyChanged(rows), 1);
    EXPECT_EQ(IndexAndValue(rows), (Pairs{{0, 7}}));
    EXPECT_EQ(rows[0].record.tag.View(), "") << "renewed, not the old record's tag";
    EXPECT_EQ(table.RowsInUse(), 1);
}

TEST(StatusTexts, StartAsNoSyncAndNoVoice) {
    const auto texts = WrapTable().CopyStatus();
    EXPECT_EQ(texts.sync.View(), kStatusTextNoSync);
    EXPECT_EQ(texts.voice.View(), kStatusTextNoVoice);
    EXPECT_EQ(kStatusTextNoSync, "No Sync");
    EXPECT_EQ(kStatusTextNoVoice, "No Voice");
}

TEST(StatusTexts, CopyIsASnapshotOfBothTexts) {
    WrapTable table;
    table.SetSyncText("Sync");
    table.SetVoiceText("V-Traffic");
    const auto texts = table.CopyStatus();
    table.SetSyncText(kStatusTextNoSync);
    table.SetVoiceText(kStatusTextNoVoice);
    EXPECT_EQ(texts.sync.View(), "Sync");
    EXPECT_EQ(texts.voice.View(), "V-Traffic");
    EXPECT_EQ(table.CopyStatus().sync.View(), kStatusTextNoSync);
}

TEST(StatusTexts, OneTextStartsEmpty) {
    CountedResultTable<Probe, kProbeEntries, AtCapacity::Wrap, SyncOnlyText> table;
    EXPECT_TRUE(table.CopyStatus().sync.Empty());
    table.SetSyncText("Sync Data");
    EXPECT_EQ(table.CopyStatus().sync.View(), "Sync Data");
}

}  // namespace
