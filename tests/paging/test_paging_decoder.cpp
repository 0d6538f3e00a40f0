// Codewords to messages: sync search, batches, idle codewords, address and message assembly and
// what goes into the table, fed bit by bit from the generator's transmissions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gen/pocsag_encoder.h"
#include "tests/paging/paging_test_support.h"

namespace {

using gen::PageKind;
using gen::PocsagPage;
using paging_test::DecoderHarness;
using paging_test::Row;

Row Expected(const std::string& code, const std::string& mode, const std::string& type, const std::string& message) {
    return {code, "12:34:56", "2024-03-05", mode, type, " 512", message};
}

TEST(PagingDecoder, StoresEachPageWithItsAddressFunctionTypeAndText) {
    struct Case {
        const char* name;
        std::vector<PocsagPage> pages;
        std::vector<Row> rows;
    };
    const std::string longText = "THIS PAGE RUNS OVER SEVEN CODEWORDS AND ON INTO THE NEXT BATCH, 0123456789.";
    const std::vector<Case> cases = {
        {"numeric, RIC 1234567 with function bits 3",
         {{1234567, 3, PageKind::Numeric, "1234567"}},
         {Expected("1234567", "POCSAG-4", "NUMERIC", "1234567")}},
        {"address alone in frame 3: an empty numeric page",
         {{(0x00001 << 3) | 3, 0, PageKind::AddressOnly, ""}},
         {Expected("0000011", "POCSAG-1", "NUMERIC", "")}},
        {"numeric with the special digits", {{7, 1, PageKind::Numeric, "0471 123-456 U"}},
         {Expected("0000007", "POCSAG-2", "NUMERIC", "0471 123-456 U")}},
        {"short text", {{2097151, 3, PageKind::Alpha, "Call me"}}, {Expected("2097151", "POCSAG-4", " ALPHA ", "Call me")}},
        {"text over seven codewords and two batches", {{100000, 2, PageKind::Alpha, longText}},
         {Expected("0100000", "POCSAG-3", " ALPHA ", longText)}},
        {"a line feed shows as the U+00BB mark, other controls as '?'",
         {{42, 0, PageKind::Alpha, "Line one\nLine two\rend"}},
         {Expected("0000042", "POCSAG-1", " ALPHA ", "Line one\xC2\xBBLine two?end")}},
        {"a page beginning with WHC+ is not stored", {{5, 0, PageKind::Alpha, "WHC+status report"}}, {}},
        {"pages in turn, each ended by the next address or an idle codeword",
         {{8, 0, PageKind::Numeric, "112"}, {9, 1, PageKind::Alpha, "Meet at gate 4."}, {17, 0, PageKind::AddressOnly, ""}},
         {Expected("0000008", "POCSAG-1", "NUMERIC", "112"), Expected("0000009", "POCSAG-2", " ALPHA ", "Meet at gate 4."),
          Expected("0000017", "POCSAG-1", "NUMERIC", "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        h.Bits(gen::PocsagTransmissionBits(c.pages));
        EXPECT_EQ(h.Rows(), c.rows);
    }
}

TEST(PagingDecoder, AShortTextWhoseTailBitsStartWithAOneIsShownAsDigits) {
    // Five message codewords: the tail is the last (20 * 5) mod 6 = 4 bits, here the last two bits
    // of '4' (1, 0) and two zero fill bits; cut at its first 0 it holds a 1, which marks a numeric
    // page whatever the characters read as.
    DecoderHarness h;
    h.Bits(gen::PocsagTransmissionBits({{9, 1, PageKind::Alpha, "Meet at gate 4"}}));
    const std::vector<Row> rows = h.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, "NUMERIC");
    EXPECT_EQ(rows[0].message.size(), 25u);  // five digits per codeword, no trailing space
}

TEST(PagingDecoder, APageEndedByTheNextAddressWithoutIdleIsStoredToo) {
    // Frame 0 page, then a frame 1 address straight after its message codeword.
    std::vector<std::uint32_t> slots = gen::PocsagPageCodewords({0, 0, PageKind::Numeric, "99"});
    slots.push_back(gen::PocsagAddressCodeword(1, 0));
    while (slots.size() < 16) slots.push_back(gen::kPocsagIdle);
    DecoderHarness h;
    h.Bits(gen::PocsagBatchBits(slots));
    const std::vector<Row> rows = h.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, "0000000");
    EXPECT_EQ(rows[0].message, "99");
    EXPECT_EQ(rows[1].code, "0000001");
}

TEST(PagingDecoder, AnOverlongTextIsCutAtTheLongestMessage) {
    std::string text;
    for (int k = 0; text.size() < 6000; ++k) text += static_cast<char>('A' + k % 26);
    DecoderHarness h;
    h.Bits(gen::PocsagTransmissionBits({{64, 0, PageKind::Alpha, text}}));
    const std::vector<Row> rows = h.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, " ALPHA ");
    EXPECT_EQ(rows[0].message, text.substr(0, CPagingDecoder::kMaxTextChars));
}

TEST(PagingDecoder, TheTenThousandAndFirstPageReplacesEntryZero) {
    std::vector<PocsagPage> pages;
    for (std::uint32_t k = 0; k < 10001; ++k) pages.push_back({k, 0, PageKind::AddressOnly, ""});
    DecoderHarness h;
    h.Bits(gen::PocsagTransmissionBits(pages));
    EXPECT_EQ(h.table->Count(), 1);
    std::vector<PocsagMessageTable::Row> rows;
    ASSERT_EQ(h.table->CopyChanged(rows), 10000);
    EXPECT_EQ(rows[0].index, 0);
    EXPECT_EQ(rows[0].record.code.View(), "0010000");
    EXPECT_EQ(rows[1].record.code.View(), "0000001");
    EXPECT_EQ(rows[9999].record.code.View(), "0009999");
}

// The 32 bits of the sync codeword with the first n bits wrong.
std::vector<int> DamagedSync(int wrong) {
    std::vector<int> bits = gen::PocsagCodewordBits(gen::kPocsagSync);
    for (int k = 0; k < wrong; ++k) bits[static_cast<std::size_t>(3 * k)] ^= 1;
    return bits;
}

TEST(PagingDecoder, StartsABatchOnASyncWithUpToFourWrongBitsOrAllInverted) {
    const std::vector<std::pair<int, bool>> cases = {{0, true}, {1, true}, {4, true}, {5, false}, {10, false}};
    for (const auto& [wrong, starts] : cases) {
        DecoderHarness h;
        h.Bits(DamagedSync(wrong));
        EXPECT_EQ(h.decoder->InBatch(), starts) << wrong << " wrong bits";
        EXPECT_EQ(h.decoder->Polarity(), 0);
    }
    DecoderHarness h;
    std::vector<int> inverted = gen::PocsagCodewordBits(gen::kPocsagSync);
    for (int& b : inverted) b ^= 1;
    h.Bits(inverted);
    EXPECT_TRUE(h.decoder->InBatch());
    EXPECT_EQ(h.decoder->Polarity(), 1);
    // A batch is 16 codewords; then the search starts again.
    for (int k = 0; k < 15; ++k) h.Bits(gen::PocsagCodewordBits(gen::kPocsagIdle));
    EXPECT_TRUE(h.decoder->InBatch());
    EXPECT_EQ(h.decoder->CodewordIndex(), 15);
    h.Bits(gen::PocsagCodewordBits(gen::kPocsagIdle));
    EXPECT_FALSE(h.decoder->InBatch());
    h.Bits(gen::PocsagCodewordBits(gen::kPocsagSync));
    EXPECT_TRUE(h.decoder->InBatch());
}

TEST(PagingDecoder, AnIdleCodewordWithUpToFourWrongBitsEndsTheMessage) {
    for (const int wrong : {0, 4, 5}) {
        SCOPED_TRACE(wrong);
        std::uint32_t idle = gen::kPocsagIdle;
        for (int k = 0; k < wrong; ++k) idle ^= 1u << (2 * k + 1);  // flag bit untouched: reads as an address
        std::vector<std::uint32_t> slots = gen::PocsagPageCodewords({0, 0, PageKind::Numeric, "5"});
        slots.push_back(idle);
        DecoderHarness h;
        h.Bits(gen::PocsagBatchBits(slots));
        const std::vector<Row> rows = h.Rows();
        ASSERT_EQ(rows.size(), 1u);  // ended either way: by the idle or by a (false) address
        EXPECT_EQ(rows[0].message, "5");
        EXPECT_EQ(h.decoder->MessageActive(), wrong == 5) << "a damaged idle codeword starts a message";
    }
}

TEST(PagingDecoder, GoodCodewordsAndIdleRenewTheBurstButNotADoubtfulOne) {
    struct Case {
        const char* name;
        std::uint32_t flip;  // bits of the codeword made wrong (bit 31 = b1)
        int countdown;
    };
    const std::uint32_t address = gen::PocsagAddressCodeword(800, 1);
    const std::vector<Case> cases = {
        {"clean address", 0, CPagingDecoder::kRenewedCountdown},
        {"one wrong data bit", 1u << 20, CPagingDecoder::kRenewedCountdown},
        {"one wrong parity bit", 1u, CPagingDecoder::kRenewedCountdown},
        {"one wrong check bit counts 2", 1u << 5, 0},
        {"two wrong data bits", (1u << 20) | (1u << 15), 0},
    };
    for (const Case& c : cases) {
        DecoderHarness h;
        h.Bits(gen::PocsagCodewordBits(gen::kPocsagSync));
        h.Bits(gen::PocsagCodewordBits(address ^ c.flip));
        EXPECT_EQ(h.decoder->BurstCountdown(), c.countdown) << c.name;
        // Even a doubtful codeword is used: its corrected address starts the message.
        EXPECT_TRUE(h.decoder->MessageActive()) << c.name;
        EXPECT_EQ(h.decoder->Address(), 800) << c.name;
        EXPECT_EQ(h.decoder->Function(), 2) << c.name;
    }
    DecoderHarness h;
    h.Bits(gen::PocsagCodewordBits(gen::kPocsagSync));
    h.Bits(gen::PocsagCodewordBits(gen::kPocsagIdle));
    EXPECT_EQ(h.decoder->BurstCountdown(), CPagingDecoder::kRenewedCountdown);
}

TEST(PagingDecoder, AnAddressWithThreeWrongBitsStillStartsAMessageButDoesNotRenewTheBurst) {
    const std::uint32_t address = gen::PocsagAddressCodeword(0x1F0F0, 0) ^ (1u << 30) ^ (1u << 25) ^ (1u << 18);
    DecoderHarness h;
    h.Bits(gen::PocsagCodewordBits(gen::kPocsagSync));
    h.Bits(gen::PocsagCodewordBits(address));
    EXPECT_TRUE(h.decoder->MessageActive());
    EXPECT_EQ(h.decoder->BurstCountdown(), 0);
}

TEST(PagingDecoder, TimeAndDateColumnsAreTheLocalTimeInFixedForms) {
    DecoderHarness h;
    h.Bits(gen::PocsagTransmissionBits({{3, 0, PageKind::AddressOnly, ""}}));
    const std::vector<Row> rows = h.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].time, "12:34:56");
    EXPECT_EQ(rows[0].date, "2024-03-05");
}

}  // namespace
