// The built-in quantiser tables and their text form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "speechlib/quantiser_tables.h"
#include "speechlib/table_file.h"
#include "tests/speechlib/table_text.h"

namespace {

using vostrel::QuantiserTables;

std::unique_ptr<QuantiserTables> Defaults() {
    auto t = std::make_unique<QuantiserTables>();
    vostrel::BuildDefaultTables(*t);
    return t;
}

TEST(BuiltInTables, HoldEveryKnownRowAtItsPlace) {
    auto t = Defaults();
    const std::int16_t lsp1[2][3] = {{32462, 32182, 31364}, {32396, 32064, 31154}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(t->lsp1[r][c], lsp1[r][c]);
    const std::int16_t lsp2[3] = {15128, -586, -5086};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t->lsp2[0][c], lsp2[c]);
    const std::int16_t lsp3[4] = {4516, -6054, -28308, -30550};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t->lsp3[0][c], lsp3[c]);
    const std::int16_t first[4][2] = {{12, 48}, {69, 287}, {98, 589}, {103, 865}};
    const std::int16_t last[4][2] = {{111, 2956}, {89, 2436}, {88, 1938}, {74, 1526}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(t->gain[r][c], first[r][c]);
            // The gain table has 64 rows, so this compares its last four.
            EXPECT_EQ(t->gain[60 + r][c], last[r][c]);
        }
    }
}

// Every row falls strictly, and the LSPs of each dictionary spread over its frequency range: each
// of eight equal frequency bins holds at least a quarter of an even share of the values.
template <int Cols>
void ExpectFallingAndSpread(const std::int16_t (*rows)[Cols], int count, vostrel::LspSplitRange range,
                            const char* name) {
    constexpr int kBins = 8;
    int bins[kBins] = {};
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c + 1 < Cols; ++c) {
            // A failed ASSERT here returns from this helper only, so the caller still goes on to
            // the other dictionaries.
            ASSERT_GT(rows[r][c], rows[r][c + 1]) << name << " row " << r;
        }
        for (int c = 0; c < Cols; ++c) {
            // An LSP is the cosine of its frequency, with 4000 Hz at pi, so the arc cosine turns
            // it back into hertz.
            const double hz = std::acos(rows[r][c] / 32768.0) * 4000.0 / M_PI;
            int bin = static_cast<int>((hz - range.lowHz) * kBins / (range.highHz - range.lowHz));
            // A frequency equal to highHz would give bin 8, and a rounded LSP may land just
            // outside the range; both count towards the nearest end bin.
            bin = std::clamp(bin, 0, kBins - 1);
            ++bins[bin];
        }
    }
    for (int b = 0; b < kBins; ++b) {
        // The divisions are in integers. For 256 rows of 3 values an even share is 96, so each bin
        // needs at least 24.
        EXPECT_GE(bins[b], count * Cols / kBins / 4) << name << " bin " << b;
    }
}

TEST(BuiltInTables, LspRowsFallStrictlyAndSpreadOverTheirSplit) {
    auto t = Defaults();
    ExpectFallingAndSpread<3>(t->lsp1, vostrel::kLsp1Rows, vostrel::kLsp1Range, "lsp1");
    ExpectFallingAndSpread<3>(t->lsp2, vostrel::kLsp2Rows, vostrel::kLsp2Range, "lsp2");
    ExpectFallingAndSpread<4>(t->lsp3, vostrel::kLsp3Rows, vostrel::kLsp3Range, "lsp3");
}

TEST(BuiltInTables, GainTermsRiseMonotonicallyBetweenTheKnownRows) {
    auto t = Defaults();
    for (int c = 0; c < 2; ++c) {
        // The last comparison is between rows 59 and 60. It must stop there, because the known
        // rows from 60 on fall: 2956, 2436, 1938, 1526 in the second column.
        for (int r = 0; r < 60; ++r) {
            EXPECT_LE(t->gain[r][c], t->gain[r + 1][c]) << "row " << r << " column " << c;
        }
    }
    // The loop above accepts equal neighbours, so these two checks make sure that the second
    // column really rises in both halves.
    EXPECT_LT(t->gain[3][1], t->gain[30][1]);
    EXPECT_LT(t->gain[30][1], t->gain[60][1]);
}

TEST(BuiltInTables, IntegerCosineMatchesTheTrueCosine) {
    for (int hz = 0; hz <= 4000; ++hz) {
        // At 0 Hz the cosine scales to 32768, which does not fit in 16 bits, so the reference
        // stops at 32767.
        const double exact = std::min(32767.0, 32768.0 * std::cos(M_PI * hz / 4000.0));
        // Half a step means that the integer result is the nearest one; the 1e-6 absorbs the error
        // of the double arithmetic itself.
        ASSERT_LE(std::fabs(vostrel::LspFromFrequency(hz) - exact), 0.5 + 1e-6) << hz;
    }
}

TEST(TableText, RoundTripsTheTables) {
    auto original = Defaults();
    // The two ends of the 16-bit range must survive the text form, here in the very last LSP value
    // and inside the gain table.
    original->lsp3[511][3] = -32768;
    original->gain[10][0] = 32767;
    // Starts zeroed, so a match with the original can only come from the parsed text.
    QuantiserTables parsed{};
    std::string error;
    ASSERT_TRUE(vostrel::ParseTableText(speech_test::TableText(*original), parsed, error)) << error;
    EXPECT_EQ(std::memcmp(&parsed, original.get(), sizeof parsed), 0);
}

TEST(TableText, AcceptsCommentsCrLfAndSignedValues) {
    auto original = Defaults();
    std::string text = speech_test::TableText(*original);
    std::string crlf;
    for (char c : text) {
        // Puts the comment and the carriage return in front of each line feed, which ends every
        // line, headings included, with a comment and CR LF.
        if (c == '\n') crlf += " # trailing comment\r";
        crlf += c;
    }
    // The edit above touches line ends only, so the heading is still found whole. The sign is thus
    // tried on a row count as well as on the values.
    crlf.replace(crlf.find("lsp2 512 3"), 10, "lsp2 +512 3");
    QuantiserTables parsed{};
    std::string error;
    ASSERT_TRUE(vostrel::ParseTableText(crlf, parsed, error)) << error;
    EXPECT_EQ(std::memcmp(&parsed, original.get(), sizeof parsed), 0);
}

TEST(TableText, RefusesMalformedTextAndLeavesTheTablesAlone) {
    auto defaults = Defaults();
    const std::string good = speech_test::TableText(*defaults);
    // Changes the first match only. A pattern that is not in the text makes std::string::replace
    // throw, so a case cannot silently test the unchanged text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // The gain cases include the heading in the pattern to pin the edit to the first gain row.
    // 32768 and -32769 are each one step outside the range, and the missing value is made by
    // cutting the text at its last space.
    const Case cases[] = {
        {"empty", ""},
        {"wrong section name", replaced("lsp2 512 3", "lsp9 512 3")},
        {"wrong shape", replaced("lsp3 512 4", "lsp3 512 3")},
        {"sections out of order", replaced("lsp1 256 3", "lsp2 256 3")},
        {"value out of range", replaced("gain 64 2\n12 48", "gain 64 2\n12 32768")},
        {"value below range", replaced("gain 64 2\n12 48", "gain 64 2\n12 -32769")},
        {"not an integer", replaced("gain 64 2\n12 48", "gain 64 2\n12 4x8")},
        {"fractional value", replaced("gain 64 2\n12 48", "gain 64 2\n12 4.8")},
        {"missing value", good.substr(0, good.rfind(' '))},
        {"extra value", good + "7\n"},
        {"lone sign", replaced("gain 64 2\n12 48", "gain 64 2\n12 -")},
    };
    for (const Case& c : cases) {
        auto tables = Defaults();
        std::string error;
        EXPECT_FALSE(vostrel::ParseTableText(c.text, *tables, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(std::memcmp(tables.get(), defaults.get(), sizeof(QuantiserTables)), 0) << c.what;
    }
}

class TableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array. dir_ then takes a copy, because the array ends with SetUp.
        char pattern[] = "/tmp/vostrel-tables-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(TableFileTest, LoadsAWellFormedFileAndReportsAbsentAndUnreadableOnes) {
    auto changed = Defaults();
    changed->gain[20][1] = 1234;
    const std::string path = dir_ + "/tables.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << speech_test::TableText(*changed);
    auto tables = Defaults();
    std::string error;
    EXPECT_EQ(vostrel::LoadTableFile(path, *tables, error), vostrel::TableFileResult::Loaded) << error;
    EXPECT_EQ(tables->gain[20][1], 1234);

    // An absent file has its own result and no message, unlike a refused one.
    EXPECT_EQ(vostrel::LoadTableFile(dir_ + "/absent.txt", *tables, error), vostrel::TableFileResult::Absent);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(vostrel::LoadTableFile(dir_, *tables, error), vostrel::TableFileResult::Refused);  // a directory
    EXPECT_FALSE(error.empty());
}

TEST_F(TableFileTest, RefusesAnOversizedFileUnparsed) {
    const std::string path = dir_ + "/big.txt";
    {
        std::ofstream out(path);
        out << speech_test::TableText(*Defaults());
        // The padding is one long comment, so the content alone gives no ground for refusal, and
        // the file exceeds the limit by the length of the table text. The inner scope closes the
        // stream before the load.
        out << std::string(vostrel::kTableFileMaxBytes, '#');
    }
    auto tables = Defaults();
    std::string error;
    EXPECT_EQ(vostrel::LoadTableFile(path, *tables, error), vostrel::TableFileResult::Refused);
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

}  // namespace
