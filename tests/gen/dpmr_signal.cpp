/*
 * Turns call descriptions into a dibit stream and, beside it, a record of what was sent, so that a
 * receiver's output can be compared with the record. AddCall appends to dibits_ and sent_
 * together; offsets and indices in the records are container sizes read just before appending, and
 * they stay valid because both containers only grow. A control channel passes through field
 * packing, CRC-7, Hamming(12,8), interleaving and the PN9 XOR, and DpmrReadCch undoes these steps
 * in reverse. The two functions at the end locate fields by fixed distances from a pair's first
 * dibit, so they depend on the order in which AddCall appends.
 */
#include "tests/gen/dpmr_signal.h"

#include <algorithm>

#include "tests/gen/fsk4_modulator.h"

namespace gen {
namespace {

constexpr std::uint8_t kPreamblePattern[4] = {1, 1, 3, 3};  // +3 +3 -3 -3
constexpr int kCchInfoBits = 41;
constexpr int kCchCodewords = 6;

// Bits of word above the given width are dropped, so an oversized value cannot shift the fields
// after it: 13 (1101) written with 3 bits gives 1, 0, 1.
void PutBits(std::vector<std::uint8_t>& out, std::uint32_t word, int bits) {
    for (int i = bits - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>((word >> i) & 1u));
}

// Advances at past the bits it reads, so successive calls must follow the order in which the
// fields were written. The caller guarantees that count bits remain.
std::uint32_t TakeBits(const std::vector<std::uint8_t>& bits, std::size_t& at, int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 1) | (bits[at++] & 1u);
    return v;
}

// One bit per element, generated on the first call and then shared. Each CCH indexes it from 0,
// which is what restarts the sequence for every channel.
const std::vector<std::uint8_t>& Scrambler() {
    static const std::vector<std::uint8_t> bits = Pn9Bits(kDpmrScramblerSeed, 2 * kDpmrCchDibits);
    return bits;
}

// The ID half a frame number carries: called ID upper, lower, own ID upper, lower.
std::uint32_t IdHalf(int frameNumber, std::uint32_t called, std::uint32_t own) {
    switch (frameNumber & 3) {
        case 0: return (called >> 12) & 0xFFFu;
        case 1: return called & 0xFFFu;
        case 2: return (own >> 12) & 0xFFFu;
        default: return own & 0xFFFu;
    }
}

}  // namespace

DpmrColourCode DpmrPlaceholderColourCode() {
    DpmrColourCode cc{};
    for (std::size_t i = 0; i < cc.size(); ++i) cc[i] = (i % 2 == 0) ? 1 : 3;
    return cc;
}

std::vector<std::uint8_t> DpmrCchInfoBits(const DpmrCch& cch) {
    std::vector<std::uint8_t> bits;
    PutBits(bits, static_cast<std::uint32_t>(cch.frameNumber), 2);
    PutBits(bits, cch.idHalf, 12);
    PutBits(bits, static_cast<std::uint32_t>(cch.mode), 3);
    PutBits(bits, static_cast<std::uint32_t>(cch.version), 2);
    PutBits(bits, static_cast<std::uint32_t>(cch.format), 2);
    PutBits(bits, static_cast<std::uint32_t>(cch.emergency), 1);
    PutBits(bits, static_cast<std::uint32_t>(cch.reserved), 1);
    PutBits(bits, cch.slowData, 18);
    return bits;
}

std::uint32_t DpmrCrc7(const std::vector<std::uint8_t>& bits) {
    std::uint32_t reg = 0;
    for (std::uint8_t b : bits) {
        // Combining the input with the register's top bit means that no seven zero bits need to be
        // appended to the message.
        const std::uint32_t feedback = ((reg >> 6) & 1u) ^ (b & 1u);
        reg = (reg << 1) & 0x7Fu;
        // 0x09 holds the x^3 + 1 terms; x^7 is the bit that the mask has just removed. The single
        // bit 1 gives 0x09, and the bits 1, 0 give 0x12.
        if (feedback) reg ^= 0x09u;
    }
    return reg;
}

std::uint32_t DpmrCrc7Bytes(const std::uint8_t* bytes, std::size_t n) {
    std::vector<std::uint8_t> bits;
    for (std::size_t i = 0; i < n; ++i) PutBits(bits, bytes[i], 8);
    return DpmrCrc7(bits);
}

std::uint32_t DpmrHamming128(std::uint32_t data8) {
    data8 &= 0xFFu;
    // Remainder of data(x) x^4 modulo x^4 + x + 1.
    std::uint32_t r = data8 << 4;
    // Works from the top down because each XOR clears bit i and changes only lower bits. Data 0x01
    // starts as 0x10, becomes 0x03 at i = 4, and the codeword is 0x013.
    for (int i = 11; i >= 4; --i)
        if ((r >> i) & 1u) r ^= 0x13u << (i - 4);
    return (data8 << 4) | (r & 0xFu);
}

std::vector<std::uint8_t> DpmrInterleave(const std::vector<std::uint8_t>& codewordBits72) {
    // Adjacent air bits belong to different codewords, so a burst of up to 6 bits touches each
    // codeword at most once. Bit 2 of codeword 1, input index 14, goes to air index 13. Input that
    // ends inside a codeword leaves that whole codeword zero.
    std::vector<std::uint8_t> air(72, 0);
    for (int i = 0; i < kCchCodewords && static_cast<std::size_t>(12 * i + 11) < codewordBits72.size(); ++i)
        for (int j = 0; j < 12; ++j) air[static_cast<std::size_t>(6 * j + i)] = codewordBits72[static_cast<std::size_t>(12 * i + j)];
    return air;
}

std::vector<std::uint8_t> DpmrDeinterleave(const std::vector<std::uint8_t>& airBits72) {
    std::vector<std::uint8_t> cw(72, 0);
    for (int i = 0; i < kCchCodewords; ++i)
        for (int j = 0; j < 12; ++j)
            if (static_cast<std::size_t>(6 * j + i) < airBits72.size())
                cw[static_cast<std::size_t>(12 * i + j)] = airBits72[static_cast<std::size_t>(6 * j + i)];
    return cw;
}

std::vector<std::uint8_t> DpmrCchAirBits(const DpmrCch& cch) {
    std::vector<std::uint8_t> bits = DpmrCchInfoBits(cch);
    // The CRC is computed before PutBits starts appending, so it covers just the 41 information
    // bits. The 7 added bits make 48, exactly the 6 bytes that the loop below reads.
    PutBits(bits, DpmrCrc7(bits), 7);
    std::vector<std::uint8_t> codewords;
    for (int i = 0; i < kCchCodewords; ++i) {
        std::uint32_t byte = 0;
        for (int k = 0; k < 8; ++k) byte = (byte << 1) | bits[static_cast<std::size_t>(8 * i + k)];
        PutBits(codewords, DpmrHamming128(byte), 12);
    }
    std::vector<std::uint8_t> air = DpmrInterleave(codewords);
    const std::vector<std::uint8_t>& pn = Scrambler();
    for (std::size_t t = 0; t < air.size(); ++t) air[t] ^= pn[t];
    return air;
}

std::optional<DpmrCch> DpmrReadCch(const std::vector<std::uint8_t>& airBits72) {
    if (airBits72.size() < 72) return std::nullopt;
    std::vector<std::uint8_t> plain(airBits72.begin(), airBits72.begin() + 72);
    const std::vector<std::uint8_t>& pn = Scrambler();
    // The interleaved bits were scrambled last, so they must be descrambled before deinterleaving.
    // The mask discards anything above bit 0 of an input element.
    for (std::size_t t = 0; t < plain.size(); ++t) plain[t] = static_cast<std::uint8_t>((plain[t] ^ pn[t]) & 1u);
    const std::vector<std::uint8_t> cw = DpmrDeinterleave(plain);
    std::vector<std::uint8_t> bits;
    for (int i = 0; i < kCchCodewords; ++i) {
        std::uint32_t word = 0;
        for (int j = 0; j < 12; ++j) word = (word << 1) | cw[static_cast<std::size_t>(12 * i + j)];
        // Re-encoding the upper 8 bits must reproduce the whole word. Any one or two wrong bits in
        // a codeword are caught here; a pattern that lands on another codeword is left to the CRC.
        if (DpmrHamming128(word >> 4) != word) return std::nullopt;
        PutBits(bits, word >> 4, 8);
    }
    const std::vector<std::uint8_t> info(bits.begin(), bits.begin() + kCchInfoBits);
    std::size_t at = kCchInfoBits;
    if (TakeBits(bits, at, 7) != DpmrCrc7(info)) return std::nullopt;
    DpmrCch c;
    // The CRC was read from bit 41 onwards; go back to the start and take the fields in the order
    // DpmrCchInfoBits wrote them.
    at = 0;
    c.frameNumber = static_cast<int>(TakeBits(bits, at, 2));
    c.idHalf = TakeBits(bits, at, 12);
    c.mode = static_cast<int>(TakeBits(bits, at, 3));
    c.version = static_cast<int>(TakeBits(bits, at, 2));
    c.format = static_cast<int>(TakeBits(bits, at, 2));
    c.emergency = static_cast<int>(TakeBits(bits, at, 1));
    c.reserved = static_cast<int>(TakeBits(bits, at, 1));
    c.slowData = TakeBits(bits, at, 18);
    return c;
}

DpmrStreamBuilder::DpmrStreamBuilder(std::uint64_t seed) : seed_(seed) {}

// Every call uses up a counter value, even one that adds no symbols, so the same seed and the same
// sequence of calls reproduce the same stream.
void DpmrStreamBuilder::AddFiller(int symbols) {
    const std::vector<std::uint8_t> d =
        BitsToDibits(Fsk4FillerBits(seed_, fill_counter_++, static_cast<std::size_t>(2 * std::max(symbols, 0))));
    dibits_.insert(dibits_.end(), d.begin(), d.end());
}

void DpmrStreamBuilder::AddCall(const DpmrCall& call) {
    DpmrCallRecord rec;
    rec.talkgroup = call.talkgroup & 0xFFFFFFu;
    rec.source = call.source & 0xFFFFFFu;
    rec.mode = call.mode;
    rec.format = call.scrambled ? kDpmrFormatScrambled : call.format;
    rec.firstPair = sent_.pairs.size();
    rec.pairs = call.pairs;
    // The index this call's record will get when it is pushed at the end; the pair records need it
    // earlier.
    const int callIndex = static_cast<int>(sent_.calls.size());

    for (int i = 0; i < call.preambleSymbols; ++i) dibits_.push_back(kPreamblePattern[i % 4]);
    if (call.header) {
        rec.headerOffset = dibits_.size();
        const std::vector<std::uint8_t> fs1 = WordDibits(kDpmrFs1, kDpmrFs1Dibits);
        dibits_.insert(dibits_.end(), fs1.begin(), fs1.end());
        AddFiller(kDpmrHeaderInfoDibits);
    }

    // Runs on across pairs, so params, the voice seed and frameHook all see one numbering for the
    // whole call.
    int frameIndex = 0;
    auto addVoice = [&](int count) {
        for (int k = 0; k < count; ++k, ++frameIndex) {
            const AmbeParams p = static_cast<std::size_t>(frameIndex) < call.params.size()
                                     ? call.params[static_cast<std::size_t>(frameIndex)]
                                     : AmbeRandomParams(call.voiceSeed + static_cast<std::uint64_t>(frameIndex));
            AmbeFrame f = AmbeFrameFromParams(p);
            // The hook runs before the conversion to dibits, so its changes reach both the stream
            // and sent_.frames, while sent_.params keeps the values from before the hook.
            if (call.frameHook) call.frameHook(frameIndex, f);
            const AmbeDibits d = AmbeFrameToDibits(f);
            dibits_.insert(dibits_.end(), d.begin(), d.end());
            sent_.frames.push_back(f);
            sent_.params.push_back(p);
        }
    };

    for (int pair = 0; pair < call.pairs; ++pair) {
        DpmrPairRecord pr;
        pr.offset = dibits_.size();
        pr.firstFrame = static_cast<int>(sent_.frames.size());
        pr.call = callIndex;
        auto addCch = [&](int which) {
            DpmrCch c;
            // Even pairs carry frame numbers 0 and 1, the called ID, and odd pairs 2 and 3, the
            // own ID. A call therefore needs two pairs to send both IDs.
            c.frameNumber = (2 * pair + which) % 4;
            c.idHalf = IdHalf(c.frameNumber, rec.talkgroup, rec.source);
            c.mode = call.mode & 7;
            c.version = call.version & 3;
            c.format = rec.format & 3;
            c.slowData = call.slowData & 0x3FFFFu;
            std::vector<std::uint8_t> air = DpmrCchAirBits(c);
            for (const DpmrCchFlip& flip : call.cchFlips) {
                if (flip.pair == pair && flip.cch == which && flip.bit >= 0 && flip.bit < 72) {
                    // Flips act on the finished air bits, after the CRC and parity are fixed, so
                    // they look like channel errors. The pair record keeps the fields as they were
                    // before the damage.
                    air[static_cast<std::size_t>(flip.bit)] ^= 1u;
                    pr.corrupted[which] = true;
                }
            }
            pr.cch[which] = c;
            const std::vector<std::uint8_t> d = BitsToDibits(air);
            dibits_.insert(dibits_.end(), d.begin(), d.end());
        };
        // The appends from here on define the pair layout: 12 + 36 + 4 x 36 = 192, then 12 + 36 =
        // 48 more to 240, then 4 x 36 to 384.
        const std::vector<std::uint8_t> fs2 = WordDibits(kDpmrFs2, kDpmrFs2Dibits);
        dibits_.insert(dibits_.end(), fs2.begin(), fs2.end());
        addCch(0);
        addVoice(4);
        dibits_.insert(dibits_.end(), call.colourCode.begin(), call.colourCode.end());
        addCch(1);
        addVoice(4);
        sent_.pairs.push_back(pr);
    }

    if (call.end) {
        rec.endOffset = dibits_.size();
        const std::vector<std::uint8_t> end =
            call.endWithFs4 ? WordDibits(kDpmrFs4, kDpmrFs4Dibits) : WordDibits(kDpmrFs3, kDpmrFs3Dibits);
        dibits_.insert(dibits_.end(), end.begin(), end.end());
        AddFiller(kDpmrEndInfoDibits);
    }
    sent_.calls.push_back(rec);
}

AmbeDibits DpmrVoiceFrameDibits(const std::vector<std::uint8_t>& dibits, std::size_t pairOffset, int k) {
    AmbeDibits out{};
    // The second half starts after the colour code and CCH2, so frame 3 begins at 156 but frame 4
    // at 240.
    const std::size_t start = pairOffset + static_cast<std::size_t>(k < 4 ? 48 + 36 * k : 240 + 36 * (k - 4));
    // Positions past the end of the stream read as dibit 0, so a cut-off frame still has its full
    // length.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = start + i < dibits.size() ? dibits[start + i] : 0;
    return out;
}

std::vector<std::uint8_t> DpmrCchAirBitsAt(const std::vector<std::uint8_t>& dibits, std::size_t pairOffset, int which) {
    const std::size_t start = pairOffset + static_cast<std::size_t>(which == 0 ? kDpmrCch1Dibit : kDpmrCch2Dibit);
    // A CCH that is cut short gives an empty result, which DpmrReadCch turns into nullopt.
    if (start + kDpmrCchDibits > dibits.size()) return {};
    const std::vector<std::uint8_t> d(dibits.begin() + static_cast<std::ptrdiff_t>(start),
                                      dibits.begin() + static_cast<std::ptrdiff_t>(start + kDpmrCchDibits));
    return DibitsToBits(d);
}

}  // namespace gen
