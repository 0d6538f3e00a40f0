// Link-control gathering and the call table: fragments in the order 1, 3, 3, 2 give one link
// control and one row per new (source, destination) pair; a break in the order, an odd column, a
// row the Hamming code cannot put right or an FLCO that does not name a voice call give none; the
// table never takes a row beyond its 1000th.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "decoders/digivoice/dmr_link_control.h"
#include "tests/digivoice/dmr_lc_fixture.h"

namespace {

using dmrtest::Fragment;
using dmrtest::LcFields;

class LinkControl : public ::testing::Test {
protected:
    LinkControl() { s.table = &table; }

    // Hands one burst's fragment with its LCSS to accumulator 0; true when it completed a link control.
    bool Burst(int lcss, const Fragment& f) {
        s.lcss = lcss;
        std::memcpy(s.lcDibits.data(), f.data(), f.size());
        return dmr_lc_gather(s, s.accumulators[0]);
    }
    // The bursts B to E of a superframe; the number of link controls completed.
    int Superframe(const std::array<Fragment, 4>& f, std::array<int, 4> lcss = {1, 3, 3, 2}) {
        int done = 0;
        for (int i = 0; i < 4; ++i) {
            if (Burst(lcss[static_cast<std::size_t>(i)], f[static_cast<std::size_t>(i)])) {
                ++done;
                dmr_lc_report(s, s.accumulators[0], s.summaries[0].data());
            }
        }
        return done;
    }
    std::vector<DmrCallTable::Row> Rows() {
        std::vector<DmrCallTable::Row> rows;
        table.CopyChanged(rows);
        return rows;
    }

    DmrCallTable table;
    DmrVoiceSignalling s;
};

TEST_F(LinkControl, FourFragmentsInOrderGiveTheCallAndItsRow) {
    struct Case {
        const char* name;
        LcFields fields;
        bool group;
        const char* summary;
    };
    const Case cases[] = {
        {"group call", {0, 0, 0, 9, 1234567}, true, "01234567>G00000009"},
        {"unit call", {3, 0, 0x20, 16777215, 1}, false, "00000001>U16777215"},
        {"group call of a vendor feature set", {0, 0x10, 0, 4000, 3100001}, true, "03100001>G00004000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Superframe(dmrtest::LcFragments(c.fields)), 1);
        EXPECT_EQ(s.accumulators[0].lc.source, c.fields.source);
        EXPECT_EQ(s.accumulators[0].lc.destination, c.fields.destination);
        EXPECT_EQ(s.accumulators[0].lc.group, c.group);
        EXPECT_STREQ(s.summaries[0].data(), c.summary);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].record.reserved, 0);
        EXPECT_EQ(rows[0].record.source, static_cast<std::int32_t>(c.fields.source));
        EXPECT_EQ(rows[0].record.destination, static_cast<std::int32_t>(c.fields.destination));
        EXPECT_EQ(rows[0].record.callKind, c.group ? DmrCallKind::Group : DmrCallKind::Unit);
    }
    EXPECT_EQ(table.Count(), 3);
}

TEST_F(LinkControl, TheSamePairAddsNoRowANewDestinationDoes) {
    const LcFields first{0, 0, 0, 9, 1234567};
    ASSERT_EQ(Superframe(dmrtest::LcFragments(first)), 1);
    ASSERT_EQ(Superframe(dmrtest::LcFragments(first)), 1);
    EXPECT_EQ(table.Count(), 1);
    // The same pair as a unit call is still the same pair.
    ASSERT_EQ(Superframe(dmrtest::LcFragments(LcFields{3, 0, 0, 9, 1234567})), 1);
    EXPECT_EQ(table.Count(), 1);
    ASSERT_EQ(Superframe(dmrtest::LcFragments(LcFields{0, 0, 0, 10, 1234567})), 1);
    EXPECT_EQ(table.Count(), 2);
    // Back to the first pair: it differs from the last one recorded.
    ASSERT_EQ(Superframe(dmrtest::LcFragments(first)), 1);
    EXPECT_EQ(table.Count(), 3);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].record.destination, 10);
    EXPECT_EQ(rows[2].record.destination, 9);
}

TEST_F(LinkControl, FragmentsOutOfOrderGatherNothing) {
    const auto f = dmrtest::LcFragments(LcFields{0, 0, 0, 9, 1234567});
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> bursts;  // (LCSS, fragment) in the order sent
        int completed;
    };
    const Case cases[] = {
        {"LCSS 0 everywhere", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 0},
        {"no first fragment", {{3, 1}, {3, 2}, {2, 3}}, 0},
        {"a continuation missing", {{1, 0}, {3, 1}, {2, 3}}, 0},
        {"a third continuation", {{1, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}}, 0},
        {"LCSS 0 in the middle", {{1, 0}, {3, 1}, {0, 2}, {3, 2}, {2, 3}}, 0},
        {"the last fragment first", {{2, 3}, {1, 0}, {3, 1}, {3, 2}, {2, 3}}, 1},
        // A transmission that ended half-way: the next first fragment starts afresh.
        {"a new first fragment restarts", {{1, 0}, {3, 1}, {1, 0}, {3, 1}, {3, 2}, {2, 3}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dmr_lc_restart(s.accumulators[0]);
        int completed = 0;
        for (const auto& [lcss, fragment] : c.bursts) completed += Burst(lcss, f[static_cast<std::size_t>(fragment)]) ? 1 : 0;
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(s.accumulators[0].dibits, 0);
    }
}

TEST_F(LinkControl, AnOddColumnDropsTheFragmentsGatheredAndTheNextSuperframeDecodes) {
    const LcFields fields{0, 0, 0, 77, 88};
    auto f = dmrtest::LcFragments(fields);
    auto broken = f;
    broken[2][5] ^= 1u;  // one bit of column 10
    EXPECT_EQ(Superframe(broken), 0);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(Superframe(f), 1);
    EXPECT_EQ(table.Count(), 1);
}

TEST_F(LinkControl, HammingRowsPutRightOneInformationBitEachAndRefuseTheRest) {
    const LcFields fields{0, 0, 0, 4242, 171717};
    const auto clean = dmrtest::LcMatrix(fields);
    // Each flip in rows 0 to 6 is balanced by one in the parity row, so every column stays even
    // and the errors reach the row check.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> flips;  // (row, column) in rows 0 to 6
        bool decodes;
    };
    const Case cases[] = {
        {"information bits of rows 0 and 1", {{0, 3}, {1, 4}}, true},
        {"information bit 10 of rows 1 and 6", {{1, 10}, {6, 10}}, true},
        {"a parity bit of row 2", {{2, 12}}, false},
        {"two bits of row 4", {{4, 1}, {4, 2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = clean;
        for (const auto& [row, column] : c.flips) {
            m[static_cast<std::size_t>(row * 16 + column)] ^= 1u;
            m[static_cast<std::size_t>(7 * 16 + column)] ^= 1u;
        }
        dmr_lc_restart(s.accumulators[0]);
        s.lastSource = s.lastDestination = 0;
        const int before = table.Count();
        EXPECT_EQ(Superframe(dmrtest::LcFragments(m)), c.decodes ? 1 : 0);
        EXPECT_EQ(table.Count(), before + (c.decodes ? 1 : 0));
        if (c.decodes) {
            EXPECT_EQ(s.accumulators[0].lc.destination, fields.destination);
            EXPECT_EQ(s.accumulators[0].lc.source, fields.source);
        }
    }
}

TEST_F(LinkControl, OnlyVoiceCallFlcosGiveARow) {
    for (int flco = 0; flco < 64; ++flco) {
        SCOPED_TRACE(flco);
        s.lastSource = s.lastDestination = 0;
        const int before = table.Count();
        const bool voiceCall = flco == 0 || flco == 3;
        EXPECT_EQ(Superframe(dmrtest::LcFragments(LcFields{flco, 0, 0, 100u + static_cast<unsigned>(flco), 5})), voiceCall ? 1 : 0);
        EXPECT_EQ(table.Count(), before + (voiceCall ? 1 : 0));
    }
}

TEST_F(LinkControl, TheTableStopsAtItsThousandthRow) {
    for (unsigned i = 1; i <= 1005; ++i) {
        s.accumulators[0].lc = DmrLinkControl{0, true, i, 7};
        dmr_lc_report(s, s.accumulators[0], s.summaries[0].data());
    }
    EXPECT_EQ(table.Count(), kDmrCallTableRows);
    EXPECT_EQ(table.RowsInUse(), kDmrCallTableRows);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows.back().record.destination, 1000);
    EXPECT_STREQ(s.summaries[0].data(), "00000007>G00001005");
}

TEST(LinkControlWithoutTable, ReportsWriteTheSummaryAndDropTheRow) {
    DmrVoiceSignalling s;
    s.accumulators[1].lc = DmrLinkControl{3, false, 12, 34};
    dmr_lc_report(s, s.accumulators[1], s.summaries[1].data());
    EXPECT_STREQ(s.summaries[1].data(), "00000034>U00000012");
    EXPECT_EQ(s.lastSource, 34u);
    EXPECT_EQ(s.lastDestination, 12u);
}

}  // namespace
