// A decoder thread filling a table while the refresh copies it, as they run in the program. Every
// record the writer fills agrees with itself field by field, so a copy taken while a record was
// half-written shows up as a disagreement; a status text alternates between two whole texts, so a
// half-replaced one shows up as neither. After the writer ends, one more copy must show the last
// record written to every row: no news may be lost between the writer and the reader.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "decoders/adsb/adsb_aircraft_table.h"
#include "decoders/paging/pocsag_message_table.h"
#include "decoders/tetra/tetra_call_table.h"

namespace {

// Runs write() on a thread of its own while this thread calls read() until the writer has finished
// (at most maxReads times), both starting together; then one last read().
template <class Write, class Read>
void RunReaderAgainstWriter(Write write, Read read, int maxReads) {
    std::latch start(2);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        start.arrive_and_wait();
        write();
        written.store(true);
    });
    start.arrive_and_wait();
    for (int i = 0; i < maxReads && !written.load(); ++i) read();
    writer.join();
    read();
}

bool IsOneOf(std::string_view text, std::string_view a, std::string_view b) { return text == a || text == b; }

TEST(ResultConcurrency, TetraRowsAndStatusTextsAreNeverSeenHalfWritten) {
    constexpr int kWrites = 20000;
    constexpr int kMaxReads = 1000000;
    constexpr int kCalls = 300;  // call identifiers 1 to 300: rows 0 to 299
    TetraCallTable table;
    std::vector<int> lastWritten(kCalls, -1);  // the writer's own record, read after the join
    std::vector<int> lastSeen(kCalls, -1);
    int badRows = 0;
    int badTexts = 0;

    auto write = [&] {
        for (int s = 0; s < kWrites; ++s) {
            const int callId = 1 + s % kCalls;
            table.Store(callId, [&](TetraCallRecord& r) {
                r.from = s;
                r.to = s + 1;
                r.toGroup = s + 2;
                r.connected = s + 3;
                r.disconnectCause = s + 4;
                r.transmissionGranted = s + 5;
                r.duplex = s + 6;
                r.usageMarker = s + 7;
            });
            lastWritten[callId - 1] = s;
            table.SetSyncText(s % 2 ? "Sync" : kStatusTextNoSync);
            table.SetVoiceText(s % 3 ? "V-Traffic" : kStatusTextNoVoice);
        }
    };
    std::vector<TetraCallTable::Row> rows;
    rows.reserve(kCalls);
    auto read = [&] {
        table.CopyChanged(rows);
        for (const auto& row : rows) {
            const auto& r = row.record;
            const int s = r.from;
            const bool whole = r.callId == row.index + 1 && r.to == s + 1 && r.toGroup == s + 2 &&
                               r.connected == s + 3 && r.disconnectCause == s + 4 && r.transmissionGranted == s + 5 &&
                               r.duplex == s + 6 && r.usageMarker == s + 7;
            if (!whole || s <= lastSeen[row.index]) ++badRows;
            lastSeen[row.index] = s;
        }
        const auto texts = table.CopyStatus();
        if (!IsOneOf(texts.sync.View(), "Sync", kStatusTextNoSync)) ++badTexts;
        if (!IsOneOf(texts.voice.View(), "V-Traffic", kStatusTextNoVoice)) ++badTexts;
    };
    RunReaderAgainstWriter(write, read, kMaxReads);

    EXPECT_EQ(badRows, 0) << "copied rows that were half-written or older than a row copied before";
    EXPECT_EQ(badTexts, 0);
    EXPECT_EQ(lastSeen, lastWritten);
    EXPECT_EQ(table.RowsInUse(), kCalls);
}

std::string Hex6(int address) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", address);
    return text;
}

// More aircraft than entries, so the table wraps and entries go to new aircraft while the reader
// hands list rows back; the reader also restarts the table now and then, as "Clear List" does.
TEST(ResultConcurrency, AircraftUpdatesListRowsAndRestartsStayConsistent) {
    constexpr int kWrites = 12000;
    constexpr int kMaxReads = 1000000;
    constexpr int kAircraft = 1500;
    constexpr int kReadsPerClear = 400;
    auto table = std::make_unique<AdsbAircraftTable>();
    int badRows = 0;
    int wrongListRows = 0;

    auto write = [&] {
        for (int s = 0; s < kWrites; ++s) {
            const int address = 1 + (s * 7) % kAircraft;
            table->UpdateOrAppend([&](const AdsbAircraftRecord& r) { return r.address == address; },
                                  [&](AdsbAircraftRecord& r, bool added) {
                                      if (added) {
                                          r.address = address;
                                          r.addressText.Set(Hex6(address));
                                      }
                                      ++r.messageCount;
                                      r.altitude = s;
                                      r.speed = s + 1;
                                      r.heading = s + 2;
                                      r.seenTime = s + 3;
                                      r.timeText.Set(std::to_string(s));
                                  });
        }
    };
    std::vector<AdsbAircraftTable::Row> rows;
    rows.reserve(AdsbAircraftTable::kCapacity);
    std::map<int, int> shownAddress;  // list row -> the aircraft it shows
    int nextListRow = 0;
    int reads = 0;
    auto read = [&] {
        table->CopyChanged(rows);
        for (const auto& row : rows) {
            const auto& r = row.record;
            const int s = r.altitude;
            const bool whole = r.speed == s + 1 && r.heading == s + 2 && r.seenTime == s + 3 &&
                               r.timeText.View() == std::to_string(s) && r.addressText.View() == Hex6(r.address) &&
                               r.messageCount >= 1;
            if (!whole) ++badRows;
            if (row.listRow < 0) {
                if (table->SetListRow(row.index, row.generation, nextListRow)) shownAddress[nextListRow] = r.address;
                ++nextListRow;
            } else if (shownAddress.count(row.listRow) == 0 || shownAddress[row.listRow] != r.address) {
                ++wrongListRows;
            }
        }
        if (++reads % kReadsPerClear == 0) {
            table->Restart();
            shownAddress.clear();
            nextListRow = 0;
        }
    };
    RunReaderAgainstWriter(write, read, kMaxReads);

    EXPECT_EQ(badRows, 0);
    EXPECT_EQ(wrongListRows, 0) << "a list row came back with another aircraft";
}

// Many more messages than entries, each with a page of its own length, so the copies carry
// allocated texts while the writer replaces the entries they came from.
TEST(ResultConcurrency, PagingMessagesAreCopiedWholeAcrossWraps) {
    constexpr int kWrites = 15000;
    constexpr int kMaxReads = 1000000;
    constexpr int kEntries = PocsagMessageTable::kCapacity;
    auto table = std::make_unique<PocsagMessageTable>();
    std::vector<int> lastSeen(kEntries, -1);
    int badRows = 0;

    auto page = [](int s) { return std::string(1 + s % 97, static_cast<char>('a' + s % 26)); };
    auto write = [&] {
        for (int s = 0; s < kWrites; ++s) {
            table->Append([&](PocsagMessageRecord& r) {
                char code[16];
                std::snprintf(code, sizeof code, "%07d", s);
                r.code.Set(code);
                r.mode.Set(s % 2 ? "POCSAG-2" : "POCSAG-1");
                r.type.Set(s % 2 ? " ALPHA " : "NUMERIC");
                r.message = page(s);
            });
        }
    };
    std::vector<PocsagMessageTable::Row> rows;
    auto read = [&] {
        table->CopyChanged(rows);
        for (const auto& row : rows) {
            const auto& r = row.record;
            const int s = std::stoi(std::string(r.code.View()));
            const bool whole = s % kEntries == row.index && r.mode.View() == (s % 2 ? "POCSAG-2" : "POCSAG-1") &&
                               r.type.View() == (s % 2 ? " ALPHA " : "NUMERIC") && r.message == page(s);
            if (!whole || s <= lastSeen[row.index]) ++badRows;
            lastSeen[row.index] = s;
        }
    };
    RunReaderAgainstWriter(write, read, kMaxReads);

    EXPECT_EQ(badRows, 0);
    // Every entry's last message: the last s below kWrites with s % kEntries == index.
    int missed = 0;
    for (int index = 0; index < kEntries; ++index) {
        const int last = index + (kWrites - 1 - index) / kEntries * kEntries;
        if (lastSeen[index] != last) ++missed;
    }
    EXPECT_EQ(missed, 0) << "entries whose last message never reached the reader";
    EXPECT_EQ(table->Count(), kWrites % kEntries);
}

}  // namespace
