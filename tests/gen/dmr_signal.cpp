/*
 * Builds a two-slot DMR dibit stream with a record of what was sent, and reads fields back out of
 * such a stream. Link control and filler bits pass through the block codes into 132-dibit bursts,
 * which Emit appends behind a CACH while updating the burst, frame and call records. Slots must
 * alternate, so the Add methods fill the other slot with idle bursts. A call is recorded before
 * its bursts are emitted, because Emit finds the call record by index. The readers at the end use
 * the same burst layout but correct no errors.
 */
#include "tests/gen/dmr_signal.h"

#include <algorithm>
#include <bit>

#include "tests/gen/fsk4_modulator.h"

namespace gen {
namespace {

// Generator polynomials, highest power included.
constexpr std::uint32_t kGolayPoly = 0xC75;   // x^11 + x^10 + x^6 + x^5 + x^4 + x^2 + 1
constexpr std::uint32_t kQrPoly = 0x139;      // x^8 + x^5 + x^4 + x^3 + 1
// Serves the (16,11), (15,11) and (13,9) codes, which differ only in data length and the extra
// parity bit.
constexpr std::uint32_t kHamming4Poly = 0x13; // x^4 + x + 1
constexpr std::uint32_t kHamming3Poly = 0xB;  // x^3 + x + 1

// The CACH positions of the 7 TACT bits (first sent first); the signalling bits take the rest.
constexpr int kTactPositions[7] = {0, 4, 8, 12, 14, 18, 22};

// LCSS of the embedded-signalling bursts B..E, and of F.
constexpr int kEmbeddedLcss[4] = {1, 3, 3, 2};

// Remainder of data(x) x^degree modulo poly(x), poly of the given degree.
std::uint32_t CyclicParity(std::uint32_t data, int dataBits, std::uint32_t poly, int degree) {
    // Works in 32 bits, so dataBits + degree must stay within that; the longest use here is 8 +
    // 11. For data 1 with polynomial 0xB and degree 3, r goes from 8 to 8 ^ 0xB = 3.
    std::uint32_t r = data << degree;
    for (int i = dataBits + degree - 1; i >= degree; --i)
        if ((r >> i) & 1u) r ^= poly << (i - degree);
    return r & ((1u << degree) - 1u);
}

std::uint32_t EvenParity(std::uint32_t word) { return static_cast<std::uint32_t>(std::popcount(word)) & 1u; }

// Systematic shortened cyclic code data | remainder, with an even-parity bit appended when `extend`.
std::uint32_t Cyclic(std::uint32_t data, int dataBits, std::uint32_t poly, int degree, bool extend) {
    // Stray high bits would otherwise shift into the codeword above the data. The parity bit turns
    // lengths 19 and 15 into the 20- and 16-bit words used on the air.
    data &= (1u << dataBits) - 1u;
    const std::uint32_t word = (data << degree) | CyclicParity(data, dataBits, poly, degree);
    return extend ? (word << 1) | EvenParity(word) : word;
}

void PutBits(std::vector<std::uint8_t>& out, std::uint64_t word, int bits) {
    // Most significant bit first, one bit per entry; bits of word above the given count are
    // dropped. TakeBits reads the same order back.
    for (int i = bits - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>((word >> i) & 1u));
}

std::uint64_t TakeBits(const std::vector<std::uint8_t>& bits, std::size_t start, int count) {
    std::uint64_t v = 0;
    // There is no length check, so callers must make sure that start + count entries exist.
    for (int i = 0; i < count; ++i) v = (v << 1) | (bits[start + static_cast<std::size_t>(i)] & 1u);
    return v;
}

// ---- GF(256) with x^8 + x^4 + x^3 + x^2 + 1 ----

struct Gf256 {
    // The powers are stored twice over because log[a] + log[b] can reach 508; Mul then needs no
    // reduction modulo 255.
    std::uint8_t exp[512];
    int log[256];
    Gf256() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = static_cast<std::uint8_t>(x);
            log[x] = i;
            x <<= 1;
            // Reduces by the field polynomial once x leaves 8 bits: 0x80 doubles to 0x100 and
            // becomes 0x1D.
            if (x & 0x100) x ^= 0x11D;
        }
        for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
        // Zero has no logarithm, and -1 is no usable index. Mul therefore has to test for zero
        // operands before it looks anything up.
        log[0] = -1;
    }
    std::uint8_t Mul(std::uint8_t a, std::uint8_t b) const {
        if (a == 0 || b == 0) return 0;
        return exp[log[a] + log[b]];
    }
};

const Gf256& Field() {
    // Built on the first call, so the tables are ready even if another static initializer needs
    // them.
    static const Gf256 field;
    return field;
}

// g(x) = (x + a)(x + a^2)(x + a^3), coefficients from x^3 down to x^0.
std::array<std::uint8_t, 4> RsGenerator() {
    const Gf256& f = Field();
    std::array<std::uint8_t, 4> g{1, 0, 0, 0};  // g[0] is the highest coefficient
    int degree = 0;
    for (int root = 1; root <= 3; ++root) {
        const std::uint8_t a = f.exp[root];
        std::array<std::uint8_t, 4> next{};
        // Multiplies g by (x + a). With the highest coefficient first, the product with x keeps
        // its index and the product with a moves one down. The three rounds give 1, 14, 56, 64.
        for (int i = 0; i <= degree; ++i) {
            next[static_cast<std::size_t>(i)] ^= g[static_cast<std::size_t>(i)];                       // times x
            next[static_cast<std::size_t>(i + 1)] ^= f.Mul(g[static_cast<std::size_t>(i)], a);  // times a
        }
        g = next;
        ++degree;
    }
    return g;
}

// ---- Burst assembly ----

std::vector<std::uint8_t> SyncBits(std::uint64_t sync) {
    std::vector<std::uint8_t> b;
    PutBits(b, sync, 48);
    return b;
}

// Data burst: info[0..97] | slot type[0..9] | centre 48 | slot type[10..19] | info[98..195].
std::vector<std::uint8_t> DataBurstDibits(const std::vector<std::uint8_t>& air196, std::uint32_t slotType,
                                          std::uint64_t sync) {
    // The pieces add up to 98 + 10 + 48 + 10 + 98 = 264 bits, or 132 dibits. The input must hold
    // 196 bits, since the iterators below are not checked.
    std::vector<std::uint8_t> bits(air196.begin(), air196.begin() + 98);
    std::vector<std::uint8_t> st;
    PutBits(st, slotType, 20);
    bits.insert(bits.end(), st.begin(), st.begin() + 10);
    const std::vector<std::uint8_t> s = SyncBits(sync);
    bits.insert(bits.end(), s.begin(), s.end());
    bits.insert(bits.end(), st.begin() + 10, st.end());
    bits.insert(bits.end(), air196.begin() + 98, air196.end());
    return BitsToDibits(bits);
}

// Voice burst from three frames and the 48 centre bits.
std::vector<std::uint8_t> VoiceBurstDibits(const AmbeFrame frames[3], const std::vector<std::uint8_t>& centre48) {
    const AmbeDibits f1 = AmbeFrameToDibits(frames[0]);
    const AmbeDibits f2 = AmbeFrameToDibits(frames[1]);
    const AmbeDibits f3 = AmbeFrameToDibits(frames[2]);
    std::vector<std::uint8_t> d;
    d.reserve(kDmrBurstDibits);
    d.insert(d.end(), f1.begin(), f1.end());
    // The second frame is split in halves around the centre: 36 + 18 + 24 + 18 + 36 = 132 dibits.
    // DmrVoiceFrameDibits relies on this layout.
    d.insert(d.end(), f2.begin(), f2.begin() + 18);
    const std::vector<std::uint8_t> c = BitsToDibits(centre48);
    d.insert(d.end(), c.begin(), c.end());
    d.insert(d.end(), f2.begin() + 18, f2.end());
    d.insert(d.end(), f3.begin(), f3.end());
    return d;
}

std::uint64_t DataSync(DmrSyncSource s) { return s == DmrSyncSource::BaseStation ? kDmrBsDataSync : kDmrMsDataSync; }
std::uint64_t VoiceSync(DmrSyncSource s) {
    return s == DmrSyncSource::BaseStation ? kDmrBsVoiceSync : kDmrMsVoiceSync;
}

}  // namespace

// ---- Link control -------------------------------------------------------------------------------

std::array<std::uint8_t, 9> DmrLcOctets(const DmrLc& lc) {
    std::array<std::uint8_t, 9> o{};
    o[0] = static_cast<std::uint8_t>((lc.protect ? 0x80 : 0) | (lc.reserved ? 0x40 : 0) | (lc.flco & 0x3F));
    o[1] = static_cast<std::uint8_t>(lc.fid & 0xFF);
    o[2] = static_cast<std::uint8_t>(lc.serviceOptions & 0xFF);
    // The casts keep 8 bits each, so an address is sent as its low 24 bits, high octet first:
    // 0x012345 becomes 01 23 45.
    o[3] = static_cast<std::uint8_t>(lc.destination >> 16);
    o[4] = static_cast<std::uint8_t>(lc.destination >> 8);
    o[5] = static_cast<std::uint8_t>(lc.destination);
    o[6] = static_cast<std::uint8_t>(lc.source >> 16);
    o[7] = static_cast<std::uint8_t>(lc.source >> 8);
    o[8] = static_cast<std::uint8_t>(lc.source);
    return o;
}

std::vector<std::uint8_t> DmrLcBits(const DmrLc& lc) {
    std::vector<std::uint8_t> bits;
    for (std::uint8_t o : DmrLcOctets(lc)) PutBits(bits, o, 8);
    return bits;
}

int DmrLcChecksum(const std::array<std::uint8_t, 9>& octets) {
    int sum = 0;
    for (std::uint8_t o : octets) sum += o;
    // The result lies in 0..30 and so fits the five checksum bits of the embedded matrix. Nine
    // octets of 0xFF sum to 2295, which gives 1.
    return sum % 31;
}

// ---- Codes ----------------------------------------------------------------------------------------

std::uint32_t DmrGolay2087(std::uint32_t data8) { return Cyclic(data8, 8, kGolayPoly, 11, true); }
std::uint32_t DmrQr1676(std::uint32_t data7) { return Cyclic(data7, 7, kQrPoly, 8, true); }
std::uint32_t DmrHamming16114(std::uint32_t data11) { return Cyclic(data11, 11, kHamming4Poly, 4, true); }
std::uint32_t DmrHamming15113(std::uint32_t data11) { return Cyclic(data11, 11, kHamming4Poly, 4, false); }
// This is the (15,11) code with the top two data bits fixed at zero and left out, hence the same
// polynomial and four check bits.
std::uint32_t DmrHamming1393(std::uint32_t data9) { return Cyclic(data9, 9, kHamming4Poly, 4, false); }
std::uint32_t DmrHamming743(std::uint32_t data4) { return Cyclic(data4, 4, kHamming3Poly, 3, false); }

// Computes the three check octets by long division. The quotient coefficients are left standing in
// w[0..8], since only the last three entries matter. With data all zero except a final 1, the
// result is 14, 56, 64, the lower coefficients of g.
std::array<std::uint8_t, 3> DmrRs129Parity(const std::array<std::uint8_t, 9>& data) {
    const Gf256& f = Field();
    const std::array<std::uint8_t, 4> g = RsGenerator();
    // Long division of data(x) x^3 by the monic g(x); w[0] is the coefficient of x^11.
    std::array<std::uint8_t, 12> w{};
    std::copy(data.begin(), data.end(), w.begin());
    for (int i = 0; i < 9; ++i) {
        const std::uint8_t c = w[static_cast<std::size_t>(i)];
        // A shortcut only: multiplying by zero would change nothing.
        if (c == 0) continue;
        for (int j = 1; j <= 3; ++j) w[static_cast<std::size_t>(i + j)] ^= f.Mul(c, g[static_cast<std::size_t>(j)]);
    }
    return {w[9], w[10], w[11]};
}

std::vector<std::uint8_t> DmrBptc19696Encode(const std::vector<std::uint8_t>& info96) {
    std::uint8_t m[13][15] = {};
    std::size_t next = 0;
    // Missing info bits read as 0 and extra ones are ignored, so a vector of the wrong size still
    // gives a full block.
    auto info = [&]() -> std::uint8_t { return next < info96.size() ? (info96[next++] & 1u) : 0; };
    for (int r = 0; r < 9; ++r)
        for (int c = (r == 0 ? 3 : 0); c < 11; ++c) m[r][c] = info();
    // Rows are coded before columns because the column pass also covers the row check bits in
    // columns 11 to 14. The codes are systematic, so writing back the whole codeword leaves the
    // data as it was.
    for (int r = 0; r < 9; ++r) {
        std::uint32_t d = 0;
        for (int c = 0; c < 11; ++c) d = (d << 1) | m[r][c];
        const std::uint32_t cw = DmrHamming15113(d);
        for (int c = 0; c < 15; ++c) m[r][c] = static_cast<std::uint8_t>((cw >> (14 - c)) & 1u);
    }
    for (int c = 0; c < 15; ++c) {
        std::uint32_t d = 0;
        for (int r = 0; r < 9; ++r) d = (d << 1) | m[r][c];
        const std::uint32_t cw = DmrHamming1393(d);
        for (int r = 9; r < 13; ++r) m[r][c] = static_cast<std::uint8_t>((cw >> (12 - r)) & 1u);
    }
    std::vector<std::uint8_t> linear(196, 0);
    // The matrix takes 13 * 15 = 195 places starting at index 1; index 0 stays 0 to fill up the
    // 196.
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 15; ++c) linear[static_cast<std::size_t>(1 + 15 * r + c)] = m[r][c];
    std::vector<std::uint8_t> air(196, 0);
    // 181 shares no factor with 196, so each air position is written exactly once: a = 1 goes to
    // 181 and a = 2 to 362 - 196 = 166.
    for (std::size_t a = 0; a < 196; ++a) air[(181 * a) % 196] = linear[a];
    return air;
}

std::vector<std::uint8_t> DmrBptc19696Info(const std::vector<std::uint8_t>& air196) {
    std::vector<std::uint8_t> info;
    // A short block gives an empty result; a longer one is read by its first 196 bits.
    if (air196.size() < 196) return info;
    std::vector<std::uint8_t> linear(196);
    // Uses the encoder's index formula on the reading side, which undoes the interleaving. The
    // check bits are then skipped without being tested.
    for (std::size_t a = 0; a < 196; ++a) linear[a] = air196[(181 * a) % 196] & 1u;
    for (int r = 0; r < 9; ++r)
        for (int c = (r == 0 ? 3 : 0); c < 11; ++c) info.push_back(linear[static_cast<std::size_t>(1 + 15 * r + c)]);
    return info;
}

std::vector<std::uint8_t> DmrFullLcInfo(const DmrLc& lc, std::uint8_t mask) {
    const std::array<std::uint8_t, 9> octets = DmrLcOctets(lc);
    const std::array<std::uint8_t, 3> parity = DmrRs129Parity(octets);
    std::vector<std::uint8_t> bits;
    for (std::uint8_t o : octets) PutBits(bits, o, 8);
    // Only the check octets are masked, so the 72 link control bits read the same in a header and
    // a terminator while the parity differs. The total is 72 + 24 = 96 bits, one full BPTC
    // payload.
    for (std::uint8_t p : parity) PutBits(bits, static_cast<std::uint8_t>(p ^ mask), 8);
    return bits;
}

std::uint32_t DmrSlotType(int colourCode, int dataType) {
    // Colour code 1 with data type 3 makes the data octet 0x13. Higher bits of either argument are
    // cut off, so they cannot spill into the neighbouring field.
    return DmrGolay2087(static_cast<std::uint32_t>(((colourCode & 0xF) << 4) | (dataType & 0xF)));
}

std::uint32_t DmrEmb(int colourCode, int pi, int lcss) {
    // Four colour bits, one pi bit and two LCSS bits: colour code 1, pi 0, LCSS 1 gives 9 before
    // coding.
    return DmrQr1676(static_cast<std::uint32_t>(((colourCode & 0xF) << 3) | ((pi & 1) << 2) | (lcss & 3)));
}

std::uint32_t DmrTact(int accessType, int slot, int lcss) {
    return DmrHamming743(static_cast<std::uint32_t>(((accessType & 1) << 3) | ((slot & 1) << 2) | (lcss & 3)));
}

std::array<std::uint8_t, 24> DmrCachBits(int accessType, int slot, int lcss, std::uint32_t payload17) {
    std::array<std::uint8_t, 24> bits{};
    std::array<bool, 24> tact{};
    const std::uint32_t t = DmrTact(accessType, slot, lcss);
    for (int i = 0; i < 7; ++i) {
        bits[static_cast<std::size_t>(kTactPositions[i])] = static_cast<std::uint8_t>((t >> (6 - i)) & 1u);
        tact[static_cast<std::size_t>(kTactPositions[i])] = true;
    }
    // k advances only on places that TACT leaves free. There are 24 - 7 = 17 of them, so the shift
    // runs from 16 down to 0, and payload bit 16 lands at position 1.
    int k = 0;
    for (std::size_t p = 0; p < 24; ++p) {
        if (tact[p]) continue;
        bits[p] = static_cast<std::uint8_t>((payload17 >> (16 - k)) & 1u);
        ++k;
    }
    return bits;
}

std::array<std::uint8_t, 128> DmrEmbeddedLcBits(const DmrLc& lc) {
    const std::array<std::uint8_t, 9> octets = DmrLcOctets(lc);
    const std::vector<std::uint8_t> lcBits = DmrLcBits(lc);
    const int checksum = DmrLcChecksum(octets);
    std::uint8_t m[8][16] = {};
    std::size_t next = 0;
    for (int r = 0; r < 7; ++r) {
        // Two rows of 11 and five of 10 hold the 72 link control bits. The eleventh place of rows
        // 2 to 6 takes the checksum, highest bit first, and must be filled before the row is
        // coded.
        const int lcColumns = r < 2 ? 11 : 10;
        for (int c = 0; c < lcColumns; ++c) m[r][c] = lcBits[next++];
        if (r >= 2) m[r][10] = static_cast<std::uint8_t>((checksum >> (4 - (r - 2))) & 1);
        std::uint32_t d = 0;
        for (int c = 0; c < 11; ++c) d = (d << 1) | m[r][c];
        const std::uint32_t cw = DmrHamming16114(d);
        for (int c = 0; c < 16; ++c) m[r][c] = static_cast<std::uint8_t>((cw >> (15 - c)) & 1u);
    }
    // Runs over all 16 columns after the row coding, so the last row also covers the Hamming check
    // bits.
    for (int c = 0; c < 16; ++c) {
        std::uint8_t p = 0;
        for (int r = 0; r < 7; ++r) p ^= m[r][c];
        m[7][c] = p;
    }
    std::array<std::uint8_t, 128> out{};
    // Reads column by column, so each 32-bit burst fragment carries four whole columns, and eight
    // consecutive bits on the air touch each row once.
    for (int k = 0; k < 128; ++k) out[static_cast<std::size_t>(k)] = m[k % 8][k / 8];
    return out;
}

// ---- Records -----------------------------------------------------------------------------------------

std::vector<int> DmrSent::DataTypes(int slot) const {
    std::vector<int> v;
    // Bursts with a negative data type are left out. The slot is compared as given, without the
    // masking used elsewhere, so pass 0 or 1.
    for (const auto& b : bursts)
        if (b.slot == slot && b.dataType >= 0) v.push_back(b.dataType);
    return v;
}

// ---- Builder -------------------------------------------------------------------------------------------

DmrStreamBuilder::DmrStreamBuilder(const DmrBuilderOptions& options) : options_(options) {}

// Sends one period, CACH plus burst, and does the bookkeeping. Offsets and frame indices are taken
// from the current sizes, so each has to be read before the matching append; moving the inserts up
// would make the records point past their data.
void DmrStreamBuilder::Emit(int slot, const Burst& burst) {
    DmrBurstRecord rec = burst.record;
    rec.slot = slot;
    rec.periodOffset = dibits_.size();
    rec.burstOffset = rec.periodOffset + kDmrCachDibits;
    const std::array<std::uint8_t, 24> cach = DmrCachBits(options_.accessType, slot, 0, options_.cachPayload);
    const std::vector<std::uint8_t> cachDibits = BitsToDibits(std::vector<std::uint8_t>(cach.begin(), cach.end()));
    dibits_.insert(dibits_.end(), cachDibits.begin(), cachDibits.end());
    dibits_.insert(dibits_.end(), burst.dibits.begin(), burst.dibits.end());
    auto& frames = sent_.frames[slot & 1];
    auto& params = sent_.params[slot & 1];
    if (!burst.frames.empty()) rec.firstFrame = static_cast<int>(frames.size());
    // A call index of -1 or one out of range marks a burst that belongs to no call, and the call
    // records stay untouched.
    if (rec.call >= 0 && static_cast<std::size_t>(rec.call) < sent_.calls.size()) {
        DmrCallRecord& call = sent_.calls[static_cast<std::size_t>(rec.call)];
        // The largest size_t value, set by RecordCall, means that no burst has been sent yet. The
        // first burst replaces it, while lastBurst moves on with each one.
        if (call.firstBurst == static_cast<std::size_t>(-1)) call.firstBurst = sent_.bursts.size();
        call.lastBurst = sent_.bursts.size();
        if (!burst.frames.empty()) {
            if (call.frameCount == 0) call.firstFrame = static_cast<int>(frames.size());
            call.frameCount += static_cast<int>(burst.frames.size());
        }
    }
    frames.insert(frames.end(), burst.frames.begin(), burst.frames.end());
    params.insert(params.end(), burst.params.begin(), burst.params.end());
    sent_.bursts.push_back(rec);
    ++periods_;
}

DmrStreamBuilder::Burst DmrStreamBuilder::IdleBurst() {
    DmrDataBurst d;
    d.colourCode = options_.idleColourCode;
    d.dataType = static_cast<int>(DmrDataType::Idle);
    // The running counter gives each filler block its own index, and AddDataBurst draws on the
    // same counter. Adding or reordering such bursts therefore changes the filler of the later
    // ones.
    const std::vector<std::uint8_t> info = Fsk4FillerBits(options_.seed, bursts_made_++, 96);
    Burst b;
    b.dibits = DataBurstDibits(DmrBptc19696Encode(info), DmrSlotType(d.colourCode, d.dataType), kDmrBsDataSync);
    b.record.kind = DmrBurstKind::Idle;
    b.record.dataType = d.dataType;
    b.record.colourCode = d.colourCode;
    b.record.sync = kDmrBsDataSync;
    return b;
}

void DmrStreamBuilder::AddIdle(int periods) {
    for (int i = 0; i < periods; ++i) Emit(NextSlot(), IdleBurst());
}

void DmrStreamBuilder::AddDataBurst(const DmrDataBurst& burst) {
    const int slot = burst.slot & 1;
    // Brings the stream round to the wanted slot. The idle burst after the data below keeps the
    // alternation going.
    if (NextSlot() != slot) Emit(1 - slot, IdleBurst());
    std::vector<std::uint8_t> air = burst.air196;
    // A 196-bit air block wins and is sent as it stands, without coding; next comes a 96-bit info
    // block, and any other size falls back to filler.
    if (air.size() != 196) {
        std::vector<std::uint8_t> info = burst.info;
        if (info.size() != 96) info = Fsk4FillerBits(options_.seed, bursts_made_++, 96);
        air = DmrBptc19696Encode(info);
    }
    Burst b;
    const std::uint64_t sync = DataSync(burst.source);
    b.dibits = DataBurstDibits(air, DmrSlotType(burst.colourCode, burst.dataType), sync);
    b.record.kind = DmrBurstKind::Data;
    b.record.dataType = burst.dataType & 0xF;
    b.record.colourCode = burst.colourCode & 0xF;
    b.record.sync = sync;
    Emit(slot, b);
    Emit(1 - slot, IdleBurst());
}

int DmrStreamBuilder::RecordCall(const DmrVoiceCall& call, int slot) {
    DmrCallRecord rec;
    rec.slot = slot;
    rec.colourCode = call.colourCode & 0xF;
    rec.lc = call.lc;
    rec.superframes = call.superframes;
    rec.headerBursts = call.headerBursts;
    rec.terminator = call.terminator;
    // Marks the call as not yet sent. Emit looks for exactly this value.
    rec.firstBurst = static_cast<std::size_t>(-1);
    sent_.calls.push_back(rec);
    return static_cast<int>(sent_.calls.size()) - 1;
}

// Makes the bursts of a call in sending order, headers, superframes, terminator, without touching
// the stream. This lets AddVoiceCalls build two calls first and then interleave them.
std::vector<DmrStreamBuilder::Burst> DmrStreamBuilder::CallBursts(const DmrVoiceCall& call, int slot,
                                                                  int callIndex) {
    std::vector<Burst> out;
    const int cc = call.colourCode & 0xF;
    auto lcBurst = [&](int dataType, std::uint8_t mask, DmrBurstKind kind) {
        Burst b;
        const std::uint64_t sync = DataSync(call.source);
        b.dibits = DataBurstDibits(DmrBptc19696Encode(DmrFullLcInfo(call.lc, mask)), DmrSlotType(cc, dataType), sync);
        b.record.kind = kind;
        b.record.dataType = dataType;
        b.record.colourCode = cc;
        b.record.call = callIndex;
        b.record.sync = sync;
        return b;
    };
    for (int h = 0; h < call.headerBursts; ++h)
        out.push_back(lcBurst(static_cast<int>(DmrDataType::VoiceLcHeader), kDmrVoiceHeaderMask, DmrBurstKind::VoiceHeader));

    const std::array<std::uint8_t, 128> embedded = DmrEmbeddedLcBits(call.lc);
    // Counts through the whole call and is not reset per superframe; with six bursts of three
    // frames, superframe 1 starts at frame 18.
    int frameIndex = 0;
    for (int sf = 0; sf < call.superframes; ++sf) {
        for (int letter = 0; letter < kDmrSuperframeBursts; ++letter) {
            Burst b;
            AmbeFrame frames[3];
            for (int j = 0; j < kDmrFramesPerBurst; ++j, ++frameIndex) {
                // Frames beyond the supplied parameters get random ones seeded by voiceSeed +
                // frameIndex. Calls whose seeds differ by 1 therefore share most of these frames,
                // shifted by one place.
                const AmbeParams p = static_cast<std::size_t>(frameIndex) < call.params.size()
                                         ? call.params[static_cast<std::size_t>(frameIndex)]
                                         : AmbeRandomParams(call.voiceSeed + static_cast<std::uint64_t>(frameIndex));
                frames[j] = AmbeFrameFromParams(p);
                if (call.frameHook) call.frameHook(frameIndex, frames[j]);
                // The frame is stored after the hook has run, while the parameters stay those it
                // was built from, so the record can show both what was meant and what was sent.
                b.frames.push_back(frames[j]);
                b.params.push_back(p);
            }
            std::vector<std::uint8_t> centre;
            // Stays -1 for the first burst, which has a sync word in its centre and no LCSS to
            // record.
            int lcss = -1;
            if (letter == 0) {
                PutBits(centre, VoiceSync(call.source), 48);
                b.record.sync = VoiceSync(call.source);
            } else {
                // Bursts 1 to 4 each take a quarter of the embedded link control; the last burst
                // has an all-zero field and LCSS 0. The two options act separately: an empty field
                // keeps its normal LCSS unless lcssZero is set too.
                const bool carriesLc = letter <= 4 && !call.nullEmbeddedEverywhere;
                lcss = (letter <= 4 && !call.lcssZero) ? kEmbeddedLcss[letter - 1] : 0;
                std::uint32_t emb = DmrEmb(cc, call.pi, lcss);
                // Flips come after the coding, so they act as transmission errors. Bit 0 is the
                // first one sent, two flips of the same bit cancel, and the recorded lcss keeps
                // the value before the damage.
                for (const DmrBitFlip& flip : call.embFlips)
                    if (flip.superframe == sf && flip.burst == letter && flip.bit >= 0 && flip.bit < 16)
                        emb ^= 1u << (15 - flip.bit);
                std::vector<std::uint8_t> field(32, 0);
                if (carriesLc)
                    std::copy(embedded.begin() + 32 * (letter - 1), embedded.begin() + 32 * letter, field.begin());
                for (const DmrBitFlip& flip : call.embeddedFlips)
                    if (flip.superframe == sf && flip.burst == letter && flip.bit >= 0 && flip.bit < 32)
                        field[static_cast<std::size_t>(flip.bit)] ^= 1u;
                // The EMB word is cut in two around the field: 8 + 32 + 8 = 48 centre bits.
                PutBits(centre, emb >> 8, 8);
                centre.insert(centre.end(), field.begin(), field.end());
                PutBits(centre, emb & 0xFFu, 8);
            }
            b.dibits = VoiceBurstDibits(frames, centre);
            b.record.kind = DmrBurstKind::Voice;
            b.record.voiceBurst = letter;
            b.record.superframe = sf;
            b.record.colourCode = cc;
            b.record.lcss = lcss;
            b.record.call = callIndex;
            out.push_back(b);
        }
    }
    if (call.terminator)
        out.push_back(lcBurst(static_cast<int>(DmrDataType::TerminatorWithLc), kDmrTerminatorMask, DmrBurstKind::Terminator));
    for (Burst& b : out) b.record.slot = slot;
    return out;
}

void DmrStreamBuilder::AddVoiceCall(const DmrVoiceCall& call) {
    const int slot = call.slot & 1;
    // The index has to exist before the bursts are built, because each of them carries it to Emit.
    const int index = RecordCall(call, slot);
    const std::vector<Burst> bursts = CallBursts(call, slot, index);
    if (NextSlot() != slot) Emit(1 - slot, IdleBurst());
    for (const Burst& b : bursts) {
        Emit(slot, b);
        Emit(1 - slot, IdleBurst());
    }
}

void DmrStreamBuilder::AddVoiceCalls(const DmrVoiceCall& slot0, const DmrVoiceCall& slot1) {
    // The slots are fixed by argument position; the slot member of either call is not consulted.
    const int i0 = RecordCall(slot0, 0);
    const int i1 = RecordCall(slot1, 1);
    const std::vector<Burst> b0 = CallBursts(slot0, 0, i0);
    const std::vector<Burst> b1 = CallBursts(slot1, 1, i1);
    if (NextSlot() != 0) Emit(1, IdleBurst());
    // The shorter call is followed by idle bursts until the longer one ends: with 8 and 14 bursts,
    // the first slot gets 6 of them.
    const std::size_t n = std::max(b0.size(), b1.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i < b0.size()) Emit(0, b0[i]); else Emit(0, IdleBurst());
        if (i < b1.size()) Emit(1, b1[i]); else Emit(1, IdleBurst());
    }
}

// ---- Reading back --------------------------------------------------------------------------------------

AmbeDibits DmrVoiceFrameDibits(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset, int frame) {
    AmbeDibits d{};
    // Positions in the burst of the frame's 36 dibits.
    for (int i = 0; i < kAmbeFrameDibits; ++i) {
        int p = 0;
        // Frame 1 jumps over the centre at dibits 54 to 77: i = 17 reads dibit 53 and i = 18 reads
        // 78. Any number other than 0 or 1 is read as the third frame, dibits 96 to 131.
        if (frame == 0) p = i;
        else if (frame == 1) p = i < 18 ? 36 + i : 78 + (i - 18);
        else p = 96 + i;
        const std::size_t at = burstOffset + static_cast<std::size_t>(p);
        // Dibits past the end of the stream read as 0, so a truncated burst still gives a
        // full-length frame.
        d[static_cast<std::size_t>(i)] = at < dibits.size() ? dibits[at] : 0;
    }
    return d;
}

std::vector<std::uint8_t> DmrBurstInfoBits(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset) {
    if (burstOffset + kDmrBurstDibits > dibits.size()) return {};
    const auto begin = dibits.begin() + static_cast<std::ptrdiff_t>(burstOffset);
    // The ranges 0..48 and 83..131 give 98 bits each. Joined, they are the 196 interleaved bits
    // that DmrBptc19696Info takes.
    std::vector<std::uint8_t> first(begin, begin + 49);
    std::vector<std::uint8_t> second(begin + 83, begin + 132);
    std::vector<std::uint8_t> bits = DibitsToBits(first);
    const std::vector<std::uint8_t> b2 = DibitsToBits(second);
    bits.insert(bits.end(), b2.begin(), b2.end());
    return bits;
}

std::uint32_t DmrBurstSlotType(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset) {
    // An incomplete burst gives 0, which is also the codeword for colour code 0 with data type 0,
    // so check the length first where that matters.
    if (burstOffset + kDmrBurstDibits > dibits.size()) return 0;
    // The slot type's first half is dibits 49..53, its second half 78..82.
    std::vector<std::uint8_t> d;
    for (std::size_t i = 49; i < 54; ++i) d.push_back(dibits[burstOffset + i]);
    for (std::size_t i = 78; i < 83; ++i) d.push_back(dibits[burstOffset + i]);
    return static_cast<std::uint32_t>(TakeBits(DibitsToBits(d), 0, 20));
}

std::uint64_t DmrBurstCentre(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset) {
    if (burstOffset + kDmrBurstDibits > dibits.size()) return 0;
    const auto begin = dibits.begin() + static_cast<std::ptrdiff_t>(burstOffset);
    // These 24 dibits are a sync word in data bursts and in the first voice burst of a superframe,
    // and EMB halves around the embedded field in the other voice bursts.
    const std::vector<std::uint8_t> d(begin + kDmrCentreDibit, begin + kDmrCentreDibit + 24);
    return TakeBits(DibitsToBits(d), 0, 48);
}

}  // namespace gen
