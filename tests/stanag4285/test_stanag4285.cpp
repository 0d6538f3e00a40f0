// The STANAG 4285 placeholder: its random text and points, the text cap and the settings names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoders/stanag4285/stanag4285_sim.h"
#include "platform/rand15.h"

namespace {

class KeptText final : public IStanagTextOwner {
public:
    void AppendStanagText(std::string_view utf8) override {
        pieces.emplace_back(utf8);
        text += utf8;
    }
    std::vector<std::string> pieces;
    std::string text;
};

class KeptPoints final : public IScatterSink {
public:
    bool AddPoints(const double* x, const double* y, int n) override {
        sets.emplace_back(x, x + n);
        ys.emplace_back(y, y + n);
        return true;
    }
    std::vector<std::vector<double>> sets, ys;
};

// The number of characters of valid UTF-8 (false when the bytes are not valid UTF-8).
bool Utf8Characters(const std::string& s, std::size_t& count) {
    count = 0;
    for (std::size_t k = 0; k < s.size();) {
        const auto c = static_cast<unsigned char>(s[k]);
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || k + len > s.size()) return false;
        for (std::size_t j = 1; j < len; ++j)
            if ((static_cast<unsigned char>(s[k + j]) & 0xC0) != 0x80) return false;
        k += len;
        ++count;
    }
    return true;
}

TEST(Stanag4285Sim, EachStepAppendsAtMostEightCharactersOfValidUtf8) {
    KeptText owner;
    CStanag4285Sim sim(&owner, nullptr, 12345);
    std::size_t total = 0;
    for (int step = 0; step < 2000; ++step) {
        const std::size_t before = owner.pieces.size();
        sim.AppendRandomText();
        if (owner.pieces.size() == before) continue;
        std::size_t chars = 0;
        ASSERT_TRUE(Utf8Characters(owner.pieces.back(), chars)) << step;
        EXPECT_GE(chars, 1u);
        EXPECT_LE(chars, 8u);
        EXPECT_EQ(owner.pieces.back().find('\0'), std::string::npos);
        total += chars;
    }
    EXPECT_GT(total, 2000u * 7);  // a zero byte is rare (1 in 256 per byte)
}

TEST(Stanag4285Sim, TheTextEndsAtTheFirstZeroByte) {
    // The bytes the generator will draw, computed from its own sequence: find a seed whose eight
    // bytes hold a zero and check that only the bytes before it arrive.
    for (std::uint32_t seed = 1; seed < 200000; ++seed) {
        platform::Rand15 r(seed);
        unsigned char bytes[8];
        int zero = -1;
        for (int k = 0; k < 8; ++k) {
            bytes[k] = static_cast<unsigned char>(r.Next() % 256);
            if (zero < 0 && bytes[k] == 0) zero = k;
        }
        if (zero < 1 || zero > 6) continue;
        KeptText owner;
        CStanag4285Sim sim(&owner, nullptr, seed);
        sim.AppendRandomText();
        ASSERT_EQ(owner.pieces.size(), 1u);
        EXPECT_EQ(owner.pieces[0], StanagBytesToUtf8(bytes, static_cast<std::size_t>(zero)));
        return;
    }
    FAIL() << "no seed with a zero byte";
}

TEST(Stanag4285Sim, ALeadingZeroByteAppendsNothing) {
    for (std::uint32_t seed = 1; seed < 200000; ++seed) {
        platform::Rand15 r(seed);
        if (r.Next() % 256 != 0) continue;
        KeptText owner;
        CStanag4285Sim sim(&owner, nullptr, seed);
        sim.AppendRandomText();
        EXPECT_TRUE(owner.pieces.empty());
        return;
    }
    FAIL() << "no seed with a leading zero byte";
}

TEST(Stanag4285Sim, EachStepQueuesOneSetOf4096PointsInRange) {
    KeptPoints sink;
    CStanag4285Sim sim(nullptr, &sink, 7);
    double lowest = 0, highest = 0;
    for (int step = 0; step < 20; ++step) {
        sim.AddRandomPoints();
        ASSERT_EQ(sink.sets.size(), static_cast<std::size_t>(step + 1));
        ASSERT_EQ(sink.sets.back().size(), 4096u);
        for (std::size_t k = 0; k < 4096; ++k) {
            for (double v : {sink.sets.back()[k], sink.ys.back()[k]}) {
                ASSERT_GE(v, -8191.0);
                ASSERT_LE(v, 8192.0);
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        }
    }
    EXPECT_LT(lowest, -8000.0);
    EXPECT_GT(highest, 8000.0);
    // x and y are drawn separately.
    EXPECT_NE(sink.sets[0], sink.ys[0]);
}

TEST(Stanag4285Text, BytesOfTheCodePageBecomeOneCharacterEach) {
    const unsigned char bytes[] = {'A', 0x7F, 0x80, 0xE9, 0xFF};
    EXPECT_EQ(StanagBytesToUtf8(bytes, 5), std::string("A\x7F\xC2\x80\xC3\xA9\xC3\xBF"));
}

TEST(Stanag4285Text, TheCapKeepsTheNewestCharactersWhole) {
    struct Case {
        std::string text, piece;
        std::size_t cap;
        std::string expected;
    } cases[] = {
        {"abc", "def", 10, "abcdef"},
        {"abc", "def", 4, "cdef"},
        {"ab\xC3\xA9", "cd", 4, "\xC3\xA9" "cd"},   // exactly at a character start
        {"a\xC3\xA9", "cd", 3, "cd"},               // the cut would split the two-byte character
        {"", "\xC3\xA9\xC3\xA9", 3, "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        AppendStanagTextCapped(text, c.piece, c.cap);
        EXPECT_EQ(text, c.expected) << c.text << " + " << c.piece;
    }
}

TEST(Stanag4285Text, ALongRunStaysWithinTheCapAndValid) {
    KeptText owner;
    CStanag4285Sim sim(&owner, nullptr, 99);
    std::string shown;
    for (int step = 0; step < 10000; ++step) {
        const std::size_t before = owner.pieces.size();
        sim.AppendRandomText();
        if (owner.pieces.size() != before) AppendStanagTextCapped(shown, owner.pieces.back());
        ASSERT_LE(shown.size(), kStanagTextCapBytes);
    }
    std::size_t chars = 0;
    EXPECT_TRUE(Utf8Characters(shown, chars));
    EXPECT_GT(shown.size(), kStanagTextCapBytes - 8);
    // The newest text is what is kept.
    const std::string& last = owner.pieces.back();
    EXPECT_EQ(shown.substr(shown.size() - last.size()), last);
}

TEST(Stanag4285Settings, InterleaverNames) {
    EXPECT_STREQ(stanag4285_interleaver_name(0), "short");
    EXPECT_STREQ(stanag4285_interleaver_name(1), "long");
    EXPECT_STREQ(stanag4285_interleaver_name(5), "long");
    CStanag4285Sim sim;
    EXPECT_EQ(sim.Settings().bitRateIndex, 0);
    EXPECT_EQ(sim.Settings().interleaverIndex, 0);
}

}  // namespace
