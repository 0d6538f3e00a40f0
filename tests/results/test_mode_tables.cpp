// Each mode's table: its capacity, what it does with the record after the last entry, and the
// initial values of a new record.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decoders/acars/acars_message_table.h"
#include "decoders/adsb/adsb_aircraft_table.h"
#include "decoders/digivoice/dmr_call_table.h"
#include "decoders/mpt1327/mpt_call_table.h"
#include "decoders/paging/pocsag_message_table.h"

namespace {

// How a test marks a record with a number and reads it back: through one field of the record, a
// number field as it is, a text field as the number's digits.
void Assign(std::int32_t& field, int n) { field = n; }
void Assign(std::string& field, int n) { field = std::to_string(n); }
template <int N>
void Assign(FixedText<N>& field, int n) {
    field.Set(std::to_string(n));
}
int Value(std::int32_t field) { return field; }
int Value(const std::string& field) { return std::stoi(field); }
template <int N>
int Value(const FixedText<N>& field) {
    return std::stoi(std::string(field.View()));
}

template <class T, int Entries, AtCapacity Rule, auto Field>
struct ModeUnderTest {
    using Table = T;
    static constexpr int kEntries = Entries;
    static constexpr AtCapacity kRule = Rule;
    static void Mark(typename T::RecordType& r, int n) { Assign(r.*Field, n); }
    static int Read(const typename T::RecordType& r) { return Value(r.*Field); }
};
using DmrMode = ModeUnderTest<DmrCallTable, 1000, AtCapacity::Stop, &DmrCallRecord::source>;
using MptMode = ModeUnderTest<MptCallTable, 1000, AtCapacity::Wrap, &MptCallRecord::channel>;
using AcarsMode = ModeUnderTest<AcarsMessageTable, 1000, AtCapacity::Wrap, &AcarsMessageRecord::text>;
using PocsagMode = ModeUnderTest<PocsagMessageTable, 10000, AtCapacity::Wrap, &PocsagMessageRecord::message>;
using AdsbMode = ModeUnderTest<AdsbAircraftTable, 1000, AtCapacity::Wrap, &AdsbAircraftRecord::address>;

template <class Mode>
class ModeTable : public ::testing::Test {};
using Modes = ::testing::Types<DmrMode, MptMode, AcarsMode, PocsagMode, AdsbMode>;
TYPED_TEST_SUITE(ModeTable, Modes);

TYPED_TEST(ModeTable, HasItsCapacityAndRule) {
    using Table = typename TypeParam::Table;
    EXPECT_EQ(Table::kCapacity, TypeParam::kEntries);
    EXPECT_EQ(Table::kAtCapacity, TypeParam::kRule);
}

// The record after the last entry: entry 0 for a wrapping table, nothing for a stopping one. Either
// way every filled entry is read, and the one past the capacity never.
TYPED_TEST(ModeTable, RecordAfterTheLastEntry) {
    using Table = typename TypeParam::Table;
    using Record = typename Table::RecordType;
    auto table = std::make_unique<Table>();
    const int entries = TypeParam::kEntries;
    for (int n = 0; n < entries; ++n) {
        ASSERT_EQ(table->Append([&](Record& r) { TypeParam::Mark(r, n); }), n);
    }
    std::vector<typename Table::Row> rows;
    rows.reserve(entries);
    ASSERT_EQ(table->CopyChanged(rows), entries);
    EXPECT_EQ(rows.back().index, entries - 1);
    EXPECT_EQ(TypeParam::Read(rows.back().record), entries - 1);

    const int next = table->Append([&](Record& r) { TypeParam::Mark(r, entries); });
    if (TypeParam::kRule == AtCapacity::Wrap) {
        EXPECT_EQ(next, 0);
        ASSERT_EQ(table->CopyChanged(rows), 1);
        EXPECT_EQ(rows[0].index, 0);
        EXPECT_EQ(TypeParam::Read(rows[0].record), entries);
        EXPECT_EQ(table->Count(), 1);
    } else {
        EXPECT_EQ(next, -1);
        EXPECT_EQ(table->CopyChanged(rows), 0);
        EXPECT_EQ(table->Count(), entries);
    }
    EXPECT_EQ(table->RowsInUse(), entries);
}

TEST(ModeRecords, NewRecordsStartFromTheirInitialValues) {
    const DmrCallRecord dmr;
    const MptCallRecord mpt;
    for (int field : {dmr.reserved, dmr.source, dmr.destination, mpt.channel, mpt.from, mpt.to, mpt.prefix}) {
        EXPECT_EQ(field, -1);
    }
    EXPECT_EQ(dmr.callKind, DmrCallKind::Unknown);
    EXPECT_EQ(mpt.callType, MptCallType::Unknown);
    // The kinds and types keep the numbers the decoders and lists use.
    const std::pair<int, int> numbers[] = {
        {static_cast<int>(DmrCallKind::Unit), 0},    {static_cast<int>(DmrCallKind::Group), 1},
        {static_cast<int>(DmrCallKind::Unknown), 2}, {static_cast<int>(MptCallType::Voice), 0},
        {static_cast<int>(MptCallType::Data), 1},    {static_cast<int>(MptCallType::Unknown), 2},
    };
    for (const auto& [value, expected] : numbers) EXPECT_EQ(value, expected);

    const AcarsMessageRecord acars;
    const PocsagMessageRecord pocsag;
    const AdsbAircraftRecord adsb;
    for (auto text :
         {acars.mode.View(), acars.label.View(), acars.messageId.View(), acars.registration.View(),
          acars.flightId.View(), acars.messageNumber.View(), acars.text.View(), pocsag.code.View(), pocsag.time.View(),
          pocsag.date.View(), pocsag.mode.View(), pocsag.type.View(), pocsag.bitrate.View(),
          std::string_view(pocsag.message), adsb.addressText.View(), adsb.flight.View(), adsb.timeText.View()}) {
        EXPECT_TRUE(text.empty());
    }
    EXPECT_EQ(adsb.address, 0);
    EXPECT_EQ(adsb.messageCount, 0);
    EXPECT_EQ(adsb.latitude, 0.0);
    EXPECT_EQ(adsb.longitude, 0.0);
    EXPECT_TRUE(AcarsMessageTable().CopyStatus().sync.Empty()) << "empty until the first block";
}

// The fixed texts hold the longest value each field takes.
TEST(ModeRecords, TextFieldsHoldTheirLongestValues) {
    auto keepsWhole = [](auto& field, std::string_view text) {
        field.Set(text);
        return field.View() == text;
    };
    PocsagMessageRecord pocsag;
    EXPECT_TRUE(keepsWhole(pocsag.code, "2097151"));  // the largest 21-bit address
    EXPECT_TRUE(keepsWhole(pocsag.time, "23:59:59"));
    EXPECT_TRUE(keepsWhole(pocsag.date, "2024-12-31"));
    EXPECT_TRUE(keepsWhole(pocsag.mode, "POCSAG-4"));
    EXPECT_TRUE(keepsWhole(pocsag.type, "NUMERIC"));
    EXPECT_TRUE(keepsWhole(pocsag.bitrate, "2400"));
    AcarsMessageRecord acars;
    EXPECT_TRUE(keepsWhole(acars.registration, "N12345X"));
    EXPECT_TRUE(keepsWhole(acars.flightId, "BA0123"));
    EXPECT_TRUE(keepsWhole(acars.messageNumber, "M01A"));
    EXPECT_TRUE(keepsWhole(acars.text, std::string(kAcarsBlockMaxBytes, 'x')));
    AdsbAircraftRecord adsb;
    EXPECT_TRUE(keepsWhole(adsb.addressText, "ffffff"));
    EXPECT_TRUE(keepsWhole(adsb.flight, "BAW123AB"));
    EXPECT_TRUE(keepsWhole(adsb.timeText, "Mon Jan 02 03:04:05 2023\n"));
}

// Decoding set-up and "Clear List" start the aircraft table again: an aircraft heard before is
// added as new at entry 0.
TEST(AdsbAircraftTable, RestartAddsAKnownAircraftAgainAtEntryZero) {
    auto table = std::make_unique<AdsbAircraftTable>();
    auto byAddress = [](int address) { return [=](const AdsbAircraftRecord& r) { return r.address == address; }; };
    auto heard = [](int address) {
        return [=](AdsbAircraftRecord& r, bool added) {
            if (added) r.address = address;
            ++r.messageCount;
        };
    };
    EXPECT_EQ(table->UpdateOrAppend(byAddress(0xabc), heard(0xabc)), 0);
    EXPECT_EQ(table->UpdateOrAppend(byAddress(0xdef), heard(0xdef)), 1);
    EXPECT_EQ(table->UpdateOrAppend(byAddress(0xdef), heard(0xdef)), 1);
    table->Restart();
    EXPECT_EQ(table->UpdateOrAppend(byAddress(0xdef), heard(0xdef)), 0);
    std::vector<AdsbAircraftTable::Row> rows;
    ASSERT_EQ(table->CopyChanged(rows), 1);
    EXPECT_EQ(rows[0].record.address, 0xdef);
    EXPECT_EQ(rows[0].record.messageCount, 1);
}

}  // namespace
