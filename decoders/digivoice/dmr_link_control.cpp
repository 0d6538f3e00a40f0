#include "decoders/digivoice/dmr_link_control.h"

#include <cstdio>

namespace {

constexpr int kFlcoFirstBit = 2;
constexpr int kFlcoBits = 6;
constexpr int kDestinationFirstBit = 24;
constexpr int kSourceFirstBit = 48;
constexpr int kIdBits = 24;
// Link-control bits per matrix row: 11 in rows 0 and 1, 10 in rows 2 to 6.
constexpr int kLcRowBits[7] = {11, 11, 10, 10, 10, 10, 10};
constexpr int kLcRows = 7;
constexpr int kBitsPerColumn = kDmrLcMatrixRows;
constexpr int kDibitsPerColumn = kBitsPerColumn / 2;

std::uint32_t Field(const std::uint8_t* bits, int first, int count) {
    std::uint32_t v = 0;
    for (int i = first; i < first + count; ++i) v = (v << 1) | bits[i];
    return v;
}

bool ColumnEven(const std::uint8_t bits[kDmrLcMatrixBits], int column) {
    unsigned parity = 0;
    for (int row = 0; row < kDmrLcMatrixRows; ++row) parity ^= bits[row * kDmrLcMatrixColumns + column];
    return parity == 0;
}

}  // namespace

bool dmr_emb_decode(DmrVoiceSignalling& s) {
    std::uint8_t bits[kDmrEmbBits];
    for (int i = 0; i < kDmrEmbDibits; ++i) {
        bits[2 * i] = static_cast<std::uint8_t>((s.emb[static_cast<std::size_t>(i)] >> 1) & 1u);
        bits[2 * i + 1] = static_cast<std::uint8_t>(s.emb[static_cast<std::size_t>(i)] & 1u);
    }
    if (!dmr_qr_correct(s.qrTable, bits)) return false;
    s.colourCode = (bits[0] << 3) | (bits[1] << 2) | (bits[2] << 1) | bits[3];
    s.lcss = (bits[5] << 1) | bits[6];
    return true;
}

void dmr_lc_restart(DmrLcAccumulator& acc) { acc.dibits = 0; }

bool dmr_lc_gather(DmrVoiceSignalling& s, DmrLcAccumulator& acc) {
    if (s.lcss == kDmrLcssFirst) {
        acc.dibits = 0;
    } else if (acc.dibits <= 0 || acc.dibits >= kDmrLcDibits ||
               s.lcss != kDmrLcssOrder[static_cast<std::size_t>(acc.dibits / kDmrLcBurstDibits)]) {
        // LCSS 0 or a fragment out of its place: what was gathered cannot be completed.
        acc.dibits = 0;
        return false;
    }
    for (int i = 0; i < kDmrLcBurstDibits; ++i) {
        const unsigned dibit = s.lcDibits[static_cast<std::size_t>(i)];
        const int t = 2 * acc.dibits;
        acc.bits[static_cast<std::size_t>((t % 8) * kDmrLcMatrixColumns + t / 8)] = static_cast<std::uint8_t>((dibit >> 1) & 1u);
        acc.bits[static_cast<std::size_t>(((t + 1) % 8) * kDmrLcMatrixColumns + (t + 1) / 8)] =
            static_cast<std::uint8_t>(dibit & 1u);
        ++acc.dibits;
        if (acc.dibits % kDibitsPerColumn == 0 && !ColumnEven(acc.bits.data(), acc.dibits / kDibitsPerColumn - 1)) {
            acc.dibits = 0;
            return false;
        }
    }
    if (acc.dibits < kDmrLcDibits) return false;
    acc.dibits = 0;
    if (!dmr_lc_hamming(s.hammingTable, acc.bits.data())) return false;
    const DmrLinkControl lc = dmr_lc_extract(acc.bits.data());
    if (lc.flco != kDmrFlcoGroupVoice && lc.flco != kDmrFlcoUnitToUnitVoice) return false;
    acc.lc = lc;
    return true;
}

bool dmr_lc_hamming(const DmrHammingSyndromeTable& table, std::uint8_t bits[kDmrLcMatrixBits]) {
    for (int row = 0; row < kLcRows; ++row)
        if (!dmr_hamming_correct(table, bits + row * kDmrLcMatrixColumns)) return false;
    return true;
}

void dmr_lc_bits(const std::uint8_t matrix[kDmrLcMatrixBits], std::uint8_t lcBits[kDmrLcBits]) {
    int n = 0;
    for (int row = 0; row < kLcRows; ++row)
        for (int column = 0; column < kLcRowBits[row]; ++column) lcBits[n++] = matrix[row * kDmrLcMatrixColumns + column];
}

DmrLinkControl dmr_lc_extract(const std::uint8_t matrix[kDmrLcMatrixBits]) {
    std::uint8_t bits[kDmrLcBits];
    dmr_lc_bits(matrix, bits);
    DmrLinkControl lc;
    lc.flco = static_cast<int>(Field(bits, kFlcoFirstBit, kFlcoBits));
    lc.group = lc.flco == kDmrFlcoGroupVoice;
    lc.destination = Field(bits, kDestinationFirstBit, kIdBits);
    lc.source = Field(bits, kSourceFirstBit, kIdBits);
    return lc;
}

void dmr_lc_report(DmrVoiceSignalling& s, const DmrLcAccumulator& acc, char text[kDmrLcSummaryBytes]) {
    const DmrLinkControl& lc = acc.lc;
    std::snprintf(text, kDmrLcSummaryBytes, "%08u>%c%08u", static_cast<unsigned>(lc.source), lc.group ? 'G' : 'U',
                  static_cast<unsigned>(lc.destination));
    if (lc.source == s.lastSource && lc.destination == s.lastDestination) return;
    s.lastSource = lc.source;
    s.lastDestination = lc.destination;
    if (!s.table) return;
    s.table->Append([&](DmrCallRecord& r) {
        r.reserved = 0;
        r.source = static_cast<std::int32_t>(lc.source);
        r.destination = static_cast<std::int32_t>(lc.destination);
        r.callKind = lc.group ? DmrCallKind::Group : DmrCallKind::Unit;
    });
}
