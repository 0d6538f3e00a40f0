#pragma once
// TETRA downlink PDUs as bit strings, written from ETSI EN 300 392-2: an MSB-first bit writer, the
// CRC-16 of the signalling channels, and builders for the broadcast PDUs (SYNC in the BSCH,
// SYSINFO in the BNCH, ACCESS-ASSIGN in the AACH). Bits are one per byte (0 or 1), in
// transmission order.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen {

using TetraBits = std::vector<std::uint8_t>;

// Appends fields most significant bit first.
class TetraBitWriter {
public:
    void Put(std::uint32_t value, int width);
    void Append(const TetraBits& bits) { bits_.insert(bits_.end(), bits.begin(), bits.end()); }
    const TetraBits& Bits() const { return bits_; }
    std::size_t Size() const { return bits_.size(); }

private:
    TetraBits bits_;
};

// Reads back an MSB-first field (for tests that check a builder's layout).
std::uint32_t TetraField(const TetraBits& bits, std::size_t first, int width);

// ---- CRC-16 ----------------------------------------------------------------------------------------
// A catalogue-style CRC-16 (poly, init, xorout, reflected in and out or not) over bytes: the form in
// which published CRC catalogues give check values for "123456789".
struct Crc16Params {
    std::uint16_t poly;
    std::uint16_t init;
    std::uint16_t xorOut;
    bool reflected;
};
// The TETRA signalling CRC: generator x^16 + x^12 + x^5 + 1, register preset to ones, the
// ones-complement of the remainder sent, bits MSB first with no reflection: the catalogue's
// CRC-16/GENIBUS (check 0xD64E, residue 0x1D0F). CRC-16/X-25 is the same but reflected (check 0x906E).
inline constexpr Crc16Params kCrc16Genibus{0x1021, 0xFFFF, 0xFFFF, false};
inline constexpr Crc16Params kCrc16X25{0x1021, 0xFFFF, 0xFFFF, true};
std::uint16_t Crc16OfBytes(const Crc16Params& params, const std::uint8_t* data, std::size_t count);

// The 16 CRC bits of K information bits by the polynomial definition: the ones-complement of the
// remainder of (x^16 F(x) + x^K L(x)) divided by G(x), where F(x) holds the information bits (first
// bit = highest power) and L(x) = x^15 + ... + 1. The value's bit 15 is sent first.
std::uint16_t TetraCrc16(const TetraBits& type1);
// Type-2 bits: the type-1 bits, their 16 CRC bits and 4 zero tail bits.
TetraBits TetraAddCrcAndTail(const TetraBits& type1);

// ---- PDUs ------------------------------------------------------------------------------------------
// Time of a timeslot: timeslot 1..4, frame 1..18, multiframe 1..60 (as the air interface numbers
// them; the SYNC PDU codes timeslot 1 as 00).
struct TetraTime {
    unsigned tn = 1;
    unsigned fn = 1;
    unsigned mn = 1;
    // The next timeslot, wrapping 4 -> 1, 18 -> 1, 60 -> 1 (the hyperframe is not counted).
    TetraTime Next() const;
    bool operator==(const TetraTime&) const = default;
};

// The cell identity that the scrambling sequence and the SYNC PDU carry.
struct TetraCellId {
    unsigned mcc = 0;         // 10 bits
    unsigned mnc = 0;         // 14 bits
    unsigned colourCode = 0;  // 6 bits
};

// MAC SYNC PDU with the MLE sync PDU in its TM-SDU: 60 bits.
struct TetraSyncPdu {
    unsigned systemCode = 0;         // 4 bits
    TetraCellId cell;
    TetraTime time;
    unsigned sharingMode = 0;        // 2 bits
    unsigned reservedFrames = 0;     // 3 bits
    unsigned uplaneDtx = 0;          // 1 bit
    unsigned frame18Extension = 0;   // 1 bit
    unsigned neighbourCellBroadcast = 0;  // 2 bits
    unsigned cellServiceLevel = 0;   // 2 bits
    unsigned lateEntry = 0;          // 1 bit
};
inline constexpr int kTetraSyncPduBits = 60;
TetraBits BuildSyncPdu(const TetraSyncPdu& pdu);

// MAC SYSINFO PDU (MAC PDU type 10, broadcast type 00) with the MLE SYSINFO PDU: 124 bits.
struct TetraSysinfoPdu {
    unsigned mainCarrier = 0;         // 12 bits
    unsigned frequencyBand = 0;       // 4 bits
    unsigned offset = 0;              // 2 bits
    unsigned duplexSpacing = 0;       // 3 bits
    unsigned reverseOperation = 0;    // 1 bit
    unsigned secondaryControl = 0;    // 2 bits
    unsigned msTxPowerMax = 0;        // 3 bits
    unsigned rxLevelAccessMin = 0;    // 4 bits
    unsigned accessParameter = 0;     // 4 bits
    unsigned downlinkTimeout = 0;     // 4 bits
    unsigned cipherKeyFlag = 0;       // 1 bit: 0 hyperframe number follows
    unsigned hyperframe = 0;          // 16 bits
    unsigned optionalFieldFlag = 0;   // 2 bits
    unsigned optionalValue = 0;       // 20 bits
    unsigned locationArea = 0;        // 14 bits
    unsigned subscriberClass = 0;     // 16 bits
    unsigned bsServiceDetails = 0;    // 12 bits
};
inline constexpr int kTetraSysinfoPduBits = 124;
TetraBits BuildSysinfoPdu(const TetraSysinfoPdu& pdu);

// ACCESS-ASSIGN (the AACH's 14 bits): header 2 bits, field 1 and field 2 of 6 bits each. With
// header 01, 10 or 11 in frames 1 to 17, field 1 is the downlink usage marker (0 unallocated,
// 1 assigned control, 2 common control, 4..63 traffic); header 00 and frame 18 carry access fields.
struct TetraAccessAssign {
    unsigned header = 0;
    unsigned field1 = 0;
    unsigned field2 = 0;
};
inline constexpr int kTetraAachBits = 14;
TetraBits BuildAccessAssign(const TetraAccessAssign& pdu);

// Deterministic filler bits (a 64-bit LCG) for blocks whose content a test only compares.
TetraBits TetraPatternBits(std::size_t count, std::uint64_t seed);

}  // namespace gen
