// How a message is shown: the penalties of each reading and the decision between them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decoders/paging/pocsag_classify.h"

namespace {

using pocsag::kShowAlpha;
using pocsag::kShowNothing;
using pocsag::kShowNumeric;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

pocsag::MessageReadings Readings(const std::string& numeric, const std::string& alpha, int codewords = 2,
                                 bool tail = false) {
    pocsag::MessageReadings r;
    r.numeric = Bytes(numeric);
    r.alpha = Bytes(alpha);
    r.messageCodewords = codewords;
    r.tailHasOne = tail;
    return r;
}

TEST(PocsagClassify, DecidesBetweenTheReadings) {
    struct Case {
        const char* name;
        std::string numeric;
        std::string alpha;
        int codewords;
        bool tail;
        int flags;
    };
    const std::string noise("\x01\x02\x05\x06", 4);
    const std::vector<Case> cases = {
        {"seven or more codewords are text whatever they hold", "1234567", noise, 7, false, kShowAlpha},
        {"six codewords are still scored", "1234567", noise, 6, false, kShowNumeric},
        {"a tail holding a 1 bit is numeric", "**", "HELLO", 2, true, kShowNumeric},
        {"clean digits beat noise text", "1234567", noise, 2, false, kShowNumeric},
        {"clean digits win even against clean text", "1234567", "HELLO", 2, false, kShowNumeric},
        {"suspicious digits lose to clean text", "12*4567", "HELLO", 2, false, kShowAlpha},
        {"both readings noise: nothing", "****", noise, 2, false, kShowNothing},
        {"equal scores with charged text: nothing", "1U", "##", 1, false, kShowNothing},
        {"equal scores with clean text: text", std::string(34, '1') + "-", "AB", 7 - 1, false, kShowAlpha},
        {"a space after a leading digit is a separator", "1 234", "HELLO", 1, false, kShowNumeric},
        {"a space after a leading 0 is not", "0 234", "HELLO", 1, false, kShowAlpha},
        {"a noise pattern of seven digits is charged", "0201804", "HELLO", 2, false, kShowAlpha},
        {"other seven digits are not", "0201805", "HELLO", 2, false, kShowNumeric},
        {"a leading U is free", "U123", "HELLO", 1, false, kShowNumeric},
        {"a later U is charged", "1U23", "HELLO", 1, false, kShowAlpha},
        {"numeric above text", "1-23456789", "H#", 2, false, kShowNumeric},
    };
    for (const Case& c : cases) {
        pocsag::MessageReadings r = Readings(c.numeric, c.alpha, c.codewords, c.tail);
        EXPECT_EQ(pocsag::ClassifyMessage(r).flags, c.flags) << c.name;
    }
}

TEST(PocsagClassify, ChargesEachSuspiciousDigitMoreAtEachRepeat) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"[[", 20 + 40},
        {"]]]", 20 + 40 + 60},
        {"**", 200 + 400},
        {"--", 10 + 20},
        {"UU", 0 + 100},        // the first, at position 0, only advances its counter
        {"1 2 3", 0 + 20},      // the first space separates; the second pays at counter 2
        {"12 3", 0},            // two leading digits starting 1-3, then a space
        {"42 3", 10},           // a leading 4 does not make a group
        {"12345 ", 0},          // trailing spaces are dropped first
        {"40201804020180", 25 * 8},  // every one of the eight windows is a shift of the pattern
    };
    for (const auto& [digits, penalty] : cases) {
        pocsag::MessageReadings r = Readings(digits, "HELLO", 1);
        EXPECT_EQ(pocsag::ClassifyMessage(r).numericPenalty, penalty) << digits;
    }
}

TEST(PocsagClassify, ChargesTextCharactersByHowRareTheyAreInPages) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"{", 100}, {"`", 100}, {"[", 50}, {"#", 50}, {":", 50}, {std::string(1, '\n') + "A", 25},
        {"!A", 5}, {std::string(1, '\x01'), 1000}, {"\x7f", 1000}, {"AZaz09 .", 0},
        {std::string("A\x00\x03\x04", 4), 0},  // trailing fill is dropped before scoring
    };
    for (const auto& [text, penalty] : cases) {
        pocsag::MessageReadings r = Readings("1", text, 1);
        EXPECT_EQ(pocsag::ClassifyMessage(r).alphaPenalty, penalty) << text;
    }
}

TEST(PocsagClassify, TrimsTrailingFillFromBothReadings) {
    pocsag::MessageReadings r = Readings("123   ", std::string("OK\x04\x17\x19\r\n\x00", 8), 1);
    pocsag::ClassifyMessage(r);
    EXPECT_EQ(std::string(r.numeric.begin(), r.numeric.end()), "123");
    EXPECT_EQ(std::string(r.alpha.begin(), r.alpha.end()), "OK");
}

TEST(PocsagClassify, DisplayCharacters) {
    const std::vector<std::pair<int, int>> cases = {
        {10, 0xBB}, {13, '?'}, {1, '?'}, {31, '?'}, {4, 4}, {23, 23}, {0, 0}, {'A', 'A'}, {' ', ' '}, {127, 127},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(pocsag::DisplayChar(static_cast<std::uint8_t>(in)), out) << in;
}

}  // namespace
