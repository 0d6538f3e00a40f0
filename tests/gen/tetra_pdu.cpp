/*
 * Serialises broadcast PDUs into one-bit-per-byte vectors and computes their CRC. The builders
 * push fields through TetraBitWriter in transmission order, so the order and widths of the Put
 * calls are the PDU layout. TetraAddCrcAndTail then extends such a block with check and tail bits.
 * The CRC exists in two independent forms, a byte-wise register and a polynomial division over
 * bits, which can be compared with each other.
 */
#include "tests/gen/tetra_pdu.h"

namespace gen {

// Bits of the value above the width are dropped without notice: Put(5, 4) appends 0101, but
// Put(64, 6) appends six zeros.
void TetraBitWriter::Put(std::uint32_t value, int width) {
    // A field wider than 32 bits has zeros above the value's bits.
    for (int i = width - 1; i >= 0; --i) bits_.push_back(i >= 32 ? 0 : static_cast<std::uint8_t>((value >> i) & 1u));
}

// Positions past the end read as 0, so a short vector gives a value rather than an error.
std::uint32_t TetraField(const TetraBits& bits, std::size_t first, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        const std::size_t at = first + static_cast<std::size_t>(i);
        value = (value << 1) | (at < bits.size() ? (bits[at] & 1u) : 0u);
    }
    return value;
}

namespace {

std::uint16_t Reflect16(std::uint16_t v) {
    std::uint16_t r = 0;
    for (int i = 0; i < 16; ++i) r = static_cast<std::uint16_t>(r | (((v >> i) & 1u) << (15 - i)));
    return r;
}

}  // namespace

std::uint16_t Crc16OfBytes(const Crc16Params& params, const std::uint8_t* data, std::size_t count) {
    std::uint16_t reg = params.init;
    for (std::size_t i = 0; i < count; ++i) {
        for (int b = 0; b < 8; ++b) {
            // Reflected input feeds each byte's least significant bit first.
            const int shift = params.reflected ? b : 7 - b;
            const unsigned in = (data[i] >> shift) & 1u;
            const unsigned top = (reg >> 15) & 1u;
            // The top bit was saved beforehand because this shift discards it; the polynomial is
            // applied only when it differs from the input bit.
            reg = static_cast<std::uint16_t>(reg << 1);
            if (in != top) reg = static_cast<std::uint16_t>(reg ^ params.poly);
        }
    }
    // The register runs unreflected in both variants, so the reflected one is mirrored once here,
    // before the final XOR.
    if (params.reflected) reg = Reflect16(reg);
    return static_cast<std::uint16_t>(reg ^ params.xorOut);
}

std::uint16_t TetraCrc16(const TetraBits& type1) {
    // Dividend x^16 F(x) + x^K L(x): the information bits followed by 16 zeros, with the top 16
    // coefficients (degrees K+15 .. K) inverted by L(x). Long division by G, highest power first.
    constexpr std::uint32_t kGenerator = 0x11021;  // x^16 + x^12 + x^5 + 1
    TetraBits dividend = type1;
    dividend.resize(type1.size() + 16, 0);
    // Inverting the first 16 bits has the effect of a register preset to ones. With fewer than 16
    // information bits the inversion reaches into the appended zeros; an empty input gives CRC 0.
    for (std::size_t i = 0; i < 16 && i < dividend.size(); ++i) dividend[i] ^= 1u;
    std::uint32_t rem = 0;
    for (std::uint8_t bit : dividend) {
        rem = (rem << 1) | bit;
        // The remainder is below 2^16 before each shift, so one subtraction of the generator is
        // enough to bring it back.
        if (rem & 0x10000u) rem ^= kGenerator;
    }
    return static_cast<std::uint16_t>(~rem & 0xFFFFu);
}

// Adds 20 bits: a 60-bit SYNC PDU becomes 80 bits and a 124-bit SYSINFO PDU becomes 144.
TetraBits TetraAddCrcAndTail(const TetraBits& type1) {
    TetraBitWriter w;
    w.Append(type1);
    w.Put(TetraCrc16(type1), 16);
    w.Put(0, 4);
    return w.Bits();
}

TetraTime TetraTime::Next() const {
    TetraTime t = *this;
    if (++t.tn > 4) {
        t.tn = 1;
        if (++t.fn > 18) {
            t.fn = 1;
            if (++t.mn > 60) t.mn = 1;
        }
    }
    return t;
}

TetraBits BuildSyncPdu(const TetraSyncPdu& pdu) {
    TetraBitWriter w;
    w.Put(pdu.systemCode, 4);
    w.Put(pdu.cell.colourCode, 6);
    w.Put(pdu.time.tn - 1, 2);  // 00 = timeslot 1
    w.Put(pdu.time.fn, 5);      // 00001 = frame 1
    w.Put(pdu.time.mn, 6);      // 000001 = multiframe 1
    w.Put(pdu.sharingMode, 2);
    w.Put(pdu.reservedFrames, 3);
    w.Put(pdu.uplaneDtx, 1);
    w.Put(pdu.frame18Extension, 1);
    w.Put(0, 1);  // reserved
    // TM-SDU: the MLE sync PDU.
    w.Put(pdu.cell.mcc, 10);
    w.Put(pdu.cell.mnc, 14);
    w.Put(pdu.neighbourCellBroadcast, 2);
    w.Put(pdu.cellServiceLevel, 2);
    w.Put(pdu.lateEntry, 1);
    return w.Bits();
}

TetraBits BuildSysinfoPdu(const TetraSysinfoPdu& pdu) {
    TetraBitWriter w;
    w.Put(2, 2);  // MAC PDU type: broadcast
    w.Put(0, 2);  // broadcast type: SYSINFO
    w.Put(pdu.mainCarrier, 12);
    w.Put(pdu.frequencyBand, 4);
    w.Put(pdu.offset, 2);
    w.Put(pdu.duplexSpacing, 3);
    w.Put(pdu.reverseOperation, 1);
    w.Put(pdu.secondaryControl, 2);
    w.Put(pdu.msTxPowerMax, 3);
    w.Put(pdu.rxLevelAccessMin, 4);
    w.Put(pdu.accessParameter, 4);
    w.Put(pdu.downlinkTimeout, 4);
    w.Put(pdu.cipherKeyFlag, 1);
    w.Put(pdu.hyperframe, 16);
    w.Put(pdu.optionalFieldFlag, 2);
    w.Put(pdu.optionalValue, 20);
    // TM-SDU: the MLE SYSINFO PDU.
    w.Put(pdu.locationArea, 14);
    w.Put(pdu.subscriberClass, 16);
    w.Put(pdu.bsServiceDetails, 12);
    return w.Bits();
}

TetraBits BuildAccessAssign(const TetraAccessAssign& pdu) {
    TetraBitWriter w;
    w.Put(pdu.header, 2);
    w.Put(pdu.field1, 6);
    w.Put(pdu.field2, 6);
    return w.Bits();
}

TetraBits TetraPatternBits(std::size_t count, std::uint64_t seed) {
    TetraBits bits(count);
    // The odd multiplier maps different seeds to different start values. Each output is bit 62 of
    // the state because the low bits of a generator modulo 2^64 repeat after short periods.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (auto& b : bits) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<std::uint8_t>((x >> 62) & 1u);
    }
    return bits;
}

}  // namespace gen
