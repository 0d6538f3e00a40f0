#include "decoders/paging/pocsag_classify.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pocsag {

namespace {

// Digit runs that noise gives often (a repeating 0x55/0xAA-like bit pattern read as BCD).
constexpr std::array<const char*, 7> kNoisePatterns{"0201804", "2018040", "0180402", "1804020",
                                                    "8040201", "0402018", "4020180"};
constexpr int kPatternLength = 7;
constexpr int kPatternPenalty = 25;

bool IsAlphaFill(std::uint8_t c) { return c == 0 || c == 3 || c == 4 || c == 10 || c == 13 || c == 23 || c == 25; }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

int NumericPenalty(const std::vector<std::uint8_t>& d) {
    // Each kind of suspicious digit costs more the more often it occurs.
    enum { kOpen, kClose, kU, kStar, kDash, kSpace, kKinds };
    std::array<int, kKinds> counter;
    counter.fill(1);
    int sum = 0;
    const std::size_t n = d.size();
    for (std::size_t k = 0; k < n; ++k) {
        switch (d[k]) {
            case '[': sum += 20 * counter[kOpen]++; break;
            case ']': sum += 20 * counter[kClose]++; break;
            case 'U':
                if (k != 0) sum += 50 * counter[kU];
                ++counter[kU];
                break;
            case '*': sum += 200 * counter[kStar]++; break;
            case '-': sum += 10 * counter[kDash]++; break;
            case ' ': {
                // A space after a leading one- or two-digit group is a normal separator.
                const bool separator = (k == 1 && d[0] >= '1' && d[0] <= '9') ||
                                       (k == 2 && d[0] >= '1' && d[0] <= '3' && IsDigit(d[1]));
                if (!separator) sum += 10 * counter[kSpace];
                ++counter[kSpace];
                break;
            }
            default: break;
        }
        if (n - k >= static_cast<std::size_t>(kPatternLength)) {
            for (const char* pattern : kNoisePatterns)
                if (std::memcmp(d.data() + k, pattern, kPatternLength) == 0) sum += kPatternPenalty;
        }
    }
    return sum;
}

int AlphaPenalty(const std::vector<std::uint8_t>& a) {
    const int n = static_cast<int>(a.size());
    if (n == 0) return 0;
    int total = 0;
    for (const std::uint8_t c : a) {
        if ((c >= 123 && c <= 126) || c == 96) total += 100 / n;
        else if ((c >= 91 && c <= 95) || c == 10 || (c >= 58 && c <= 64) || (c >= 35 && c <= 44)) total += 50 / n;
        else if (c == 33 || c == 34) total += 10 / n;
        else if (c < 32 || c == 127) total += 1000 / n;
    }
    return total;
}

int Quality(int penalty, int count) {
    if (count <= 0) return 0;
    return std::max(0, 100 - penalty / count);
}

}  // namespace

Classification ClassifyMessage(MessageReadings& r) {
    while (!r.numeric.empty() && r.numeric.back() == ' ') r.numeric.pop_back();
    while (!r.alpha.empty() && IsAlphaFill(r.alpha.back())) r.alpha.pop_back();

    Classification c;
    if (r.messageCodewords > 6) {
        c.flags = kShowAlpha;
        return c;
    }
    if (r.tailHasOne) {
        c.flags = kShowNumeric;
        return c;
    }
    c.numericPenalty = NumericPenalty(r.numeric);
    c.numericQuality = Quality(c.numericPenalty, static_cast<int>(r.numeric.size()));
    c.alphaPenalty = AlphaPenalty(r.alpha);
    c.alphaQuality = Quality(c.alphaPenalty, static_cast<int>(r.alpha.size()));

    if (c.numericQuality < 50 && c.alphaQuality < 50) c.flags = kShowNothing;
    else if (c.numericPenalty == 0) c.flags = kShowNumeric;
    else if (c.numericQuality > c.alphaQuality) c.flags = kShowNumeric;
    else if (c.numericQuality == c.alphaQuality && c.alphaPenalty > 0) c.flags = kShowNothing;
    else c.flags = kShowAlpha;
    return c;
}

std::uint8_t DisplayChar(std::uint8_t c) {
    if (c == 10) return 0xBB;
    if (c >= 1 && c <= 31 && c != 4 && c != 23) return '?';
    return c;
}

}  // namespace pocsag
