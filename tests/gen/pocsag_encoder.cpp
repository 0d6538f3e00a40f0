/*
 * Encodes pager messages as POCSAG codewords and lays them out as a bit stream. A page becomes an
 * address codeword followed by its message codewords; PocsagTransmissionBits places these in the
 * slots of the page's frame and fills the gaps with idle words. PocsagBatchBits then adds the
 * preamble and a sync word before every batch. Codewords are 32-bit values whose top bit is sent
 * first, whereas the characters inside them go lowest bit first.
 */
#include "tests/gen/pocsag_encoder.h"

#include <bit>

namespace gen {

namespace {
constexpr std::uint32_t kGenerator = 0x769;  // x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1
constexpr int kCodewordsPerBatch = 2 * kPocsagFramesPerBatch;
}  // namespace

std::uint32_t PocsagCodeword(std::uint32_t info21) {
    info21 &= 0x1FFFFFu;
    // Remainder of info(x) * x^10 divided by the generator, long division from the top bit.
    std::uint32_t r = info21 << 10;
    // Each step clears the top remaining bit, so only the 10 check bits are left. For info21 = 1,
    // 0x400 ^ 0x769 leaves 0x369; word31 is 0x769 with seven ones, so parity is 1 and the codeword
    // 0xED3.
    for (int bit = 30; bit >= 10; --bit)
        if (r & (1u << bit)) r ^= kGenerator << (bit - 10);
    const std::uint32_t word31 = (info21 << 10) | (r & 0x3FFu);
    const std::uint32_t parity = static_cast<std::uint32_t>(std::popcount(word31)) & 1u;
    return (word31 << 1) | parity;
}

std::uint32_t PocsagAddressCodeword(std::uint32_t ric, int functionBits) {
    // The low three bits of the RIC are not sent; the frame position conveys them. RIC 13 sends
    // address 1 and must go in frame 5.
    const std::uint32_t info = (((ric >> 3) & 0x3FFFFu) << 2) | (static_cast<std::uint32_t>(functionBits) & 3u);
    return PocsagCodeword(info);  // flag 0
}

std::vector<std::uint32_t> PocsagMessageCodewords(const std::vector<int>& bits, int padBit) {
    std::vector<std::uint32_t> words;
    for (std::size_t start = 0; start < bits.size(); start += 20) {
        std::uint32_t data = 0;
        for (std::size_t k = 0; k < 20; ++k) {
            // A short last block is filled with padBit: 25 bits give two codewords, the second
            // with 15 pad bits. No bits give no codewords.
            const int b = start + k < bits.size() ? bits[start + k] : padBit;
            data = (data << 1) | (b ? 1u : 0u);
        }
        words.push_back(PocsagCodeword((1u << 20) | data));
    }
    return words;
}

// Returns -1 for a character outside the set.
int PocsagBcdValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
        case 'U': return 0xB;
        case ' ': return 0xC;
        case '-': return 0xD;
        case ']': return 0xE;
        case '[': return 0xF;
        default: return -1;
    }
}

std::vector<int> PocsagNumericBits(const std::string& digits) {
    // Five 4-bit characters fill one codeword, so spaces pad to a multiple of five; empty text
    // still gives one codeword of spaces.
    std::string padded = digits;
    while (padded.empty() || (padded.size() * 4) % 20 != 0) padded.push_back(' ');
    std::vector<int> bits;
    for (const char c : padded) {
        const int v = PocsagBcdValue(c);
        for (int k = 0; k < 4; ++k) bits.push_back((v >> k) & 1);
    }
    return bits;
}

// Characters may straddle codewords: three take 21 bits and so need two. 'A' (0x41) becomes 1 0 0
// 0 0 0 1.
std::vector<int> PocsagAlphaBits(const std::string& text) {
    std::vector<int> bits;
    for (const char c : text)
        for (int k = 0; k < 7; ++k) bits.push_back((static_cast<unsigned char>(c) >> k) & 1);
    return bits;
}

std::vector<std::uint32_t> PocsagPageCodewords(const PocsagPage& page) {
    std::vector<std::uint32_t> words{PocsagAddressCodeword(page.ric, page.functionBits)};
    std::vector<std::uint32_t> message;
    if (page.kind == PageKind::Numeric) message = PocsagMessageCodewords(PocsagNumericBits(page.text));
    if (page.kind == PageKind::Alpha) message = PocsagMessageCodewords(PocsagAlphaBits(page.text));
    words.insert(words.end(), message.begin(), message.end());
    return words;
}

std::vector<int> PocsagTransmissionBits(const std::vector<PocsagPage>& pages, int preambleBits) {
    // The codeword slots after the preamble, 16 per batch (the sync is added by PocsagBatchBits).
    std::vector<std::uint32_t> slots;
    for (const PocsagPage& page : pages) {
        // Two slots per frame, so frame 1 starts at slot 2. If a page has filled slots 0 and 1 and
        // its idle slot 2, a frame 1 page waits until slot 18.
        const std::size_t frame = page.ric & 7u;
        // Idle up to the page's frame: in this batch when it has not passed, else in the next.
        while ((slots.size() % kCodewordsPerBatch) != 2 * frame) slots.push_back(kPocsagIdle);
        const std::vector<std::uint32_t> words = PocsagPageCodewords(page);
        slots.insert(slots.end(), words.begin(), words.end());
        // This idle word marks the end of the message even when the next page could follow
        // directly.
        slots.push_back(kPocsagIdle);
    }
    while (slots.empty() || slots.size() % kCodewordsPerBatch != 0) slots.push_back(kPocsagIdle);
    return PocsagBatchBits(slots, preambleBits);
}

std::vector<int> PocsagBatchBits(const std::vector<std::uint32_t>& codewords, int preambleBits) {
    std::vector<int> bits;
    for (int k = 0; k < preambleBits; ++k) bits.push_back((k & 1) ? 0 : 1);
    for (std::size_t i = 0; i < codewords.size(); ++i) {
        // Sync goes in by codeword count alone, so a message running into the next batch simply
        // continues after it. A full batch is 17 * 32 = 544 bits.
        if (i % kCodewordsPerBatch == 0) {
            const std::vector<int> sync = PocsagCodewordBits(kPocsagSync);
            bits.insert(bits.end(), sync.begin(), sync.end());
        }
        const std::vector<int> word = PocsagCodewordBits(codewords[i]);
        bits.insert(bits.end(), word.begin(), word.end());
    }
    return bits;
}

std::vector<int> PocsagCodewordBits(std::uint32_t codeword) {
    std::vector<int> bits(32);
    for (int k = 0; k < 32; ++k) bits[static_cast<std::size_t>(k)] = static_cast<int>((codeword >> (31 - k)) & 1u);
    return bits;
}

}  // namespace gen
