#pragma once
// The embedded signalling of DMR voice bursts B to F: the EMB of each burst and the link control
// that four bursts carry between them, up to the rows of the call table.
//
// Each of those bursts carries, in the 24 dibits where burst A has its sync word, 8 EMB dibits
// (4 before and 4 after) around 16 link-control dibits. The EMB's LCSS says which fragment of the
// link control the burst holds: 1 the first, 3 a continuation, 2 the last, 0 none. Four fragments
// in the order 1, 3, 3, 2 fill a 128-bit matrix of 8 rows by 16 columns, sent column by column: the
// dibit at count d (0 to 63) holds transmitted bits t = 2d (high bit) and 2d + 1, which belong at row
// t mod 8, column t div 8. Rows 0 to 6 are Hamming(16,11,4) words and row 7 makes every column even.
// The 72 link-control bits are columns 0 to 10 of rows 0 and 1 and columns 0 to 9 of rows 2 to 6
// (column 10 of those rows holds the 5-bit checksum): bits 2 to 7 the FLCO, 24 to 47 the
// destination, 48 to 71 the source, first bit most significant.

#include <array>
#include <cstdint>

#include "decoders/digivoice/dmr_call_table.h"
#include "decoders/digivoice/dmr_codes.h"

inline constexpr int kDmrEmbDibits = 8;
inline constexpr int kDmrLcBurstDibits = 16;
inline constexpr int kDmrLcMatrixRows = 8;
inline constexpr int kDmrLcMatrixColumns = 16;
inline constexpr int kDmrLcMatrixBits = kDmrLcMatrixRows * kDmrLcMatrixColumns;  // 128
inline constexpr int kDmrLcDibits = kDmrLcMatrixBits / 2;                       // 64
inline constexpr int kDmrLcBits = 72;
inline constexpr int kDmrLcFragments = kDmrLcDibits / kDmrLcBurstDibits;        // 4

// LCSS: which fragment of the link control a burst carries.
inline constexpr int kDmrLcssSingle = 0;  // no fragment of a multi-burst link control
inline constexpr int kDmrLcssFirst = 1;
inline constexpr int kDmrLcssLast = 2;
inline constexpr int kDmrLcssContinuation = 3;
// The fragments of one link control in the order they are sent.
inline constexpr std::array<int, kDmrLcFragments> kDmrLcssOrder = {kDmrLcssFirst, kDmrLcssContinuation,
                                                                   kDmrLcssContinuation, kDmrLcssLast};

// FLCO values of the voice channel user link control: only these two name a caller and a called
// party in bits 24 to 71; the others (talker alias, GPS, vendor messages) carry other fields there.
inline constexpr int kDmrFlcoGroupVoice = 0;
inline constexpr int kDmrFlcoUnitToUnitVoice = 3;

// "%08u>G%08u": source, 'G' or 'U', destination; with its NUL.
inline constexpr int kDmrLcSummaryBytes = 20;

struct DmrLinkControl {
    int flco = 0;
    bool group = false;  // FLCO 0
    std::uint32_t destination = 0;
    std::uint32_t source = 0;
};

struct DmrLcAccumulator {
    std::array<std::uint8_t, kDmrLcMatrixBits> bits{};  // the matrix, row by row, one bit per byte
    int dibits = 0;                                      // dibits gathered, 0 to 63
    DmrLinkControl lc;                                   // the last link control decoded
};

// The link-control side of the voice part of the frame decoder. Driven by one thread.
struct DmrVoiceSignalling {
    // The current burst's embedded signalling, as the air carried it (dibits 0 to 3).
    std::array<std::uint8_t, kDmrEmbDibits> emb{};
    std::array<std::uint8_t, kDmrLcBurstDibits> lcDibits{};
    // What the last EMB that decoded gave.
    int colourCode = 0;  // 0 to 15
    int lcss = 0;        // 0 to 3

    DmrQrSyndromeTable qrTable;
    DmrHammingSyndromeTable hammingTable;

    // Accumulator 0 gathers bursts whose slot plays voice, 1 those whose slot is muted.
    std::array<DmrLcAccumulator, 2> accumulators{};
    std::array<std::array<char, kDmrLcSummaryBytes>, 2> summaries{};

    // The call table (null: rows are dropped) and the last (source, destination) pair recorded.
    DmrCallTable* table = nullptr;
    std::uint32_t lastSource = 0;
    std::uint32_t lastDestination = 0;
};

// Decodes the EMB held in s.emb: true, with the colour code and the LCSS stored, when its QR word
// is clean or has one or two errors among its information bits; false (nothing stored) otherwise.
bool dmr_emb_decode(DmrVoiceSignalling& s);

// Appends the burst's 16 link-control dibits (s.lcDibits, with the LCSS of its EMB in s.lcss) to
// the accumulator. A first fragment always starts it from dibit 0; the other fragments are taken
// only in their place of the order 1, 3, 3, 2, and anything else (LCSS 0, a fragment out of order)
// starts it again from dibit 0 with nothing gathered. A column whose parity is odd likewise drops
// what was gathered. True when this fragment completed the matrix and its link control decoded
// (dmr_lc_hamming) with an FLCO of a voice call, which then is in acc.lc; the count is back at 0
// after every completed matrix, whatever its outcome.
bool dmr_lc_gather(DmrVoiceSignalling& s, DmrLcAccumulator& acc);

// A burst whose EMB did not decode breaks the order of fragments: the accumulator starts again.
void dmr_lc_restart(DmrLcAccumulator& acc);

// Checks and corrects rows 0 to 6 of the matrix in place: true when every row was clean or had a
// single error in an information bit; false on any other syndrome (then the whole link control is
// refused and the matrix may hold the corrections of the rows before).
bool dmr_lc_hamming(const DmrHammingSyndromeTable& table, std::uint8_t bits[kDmrLcMatrixBits]);

// The 72 link-control bits of a matrix, and the fields read from them.
void dmr_lc_bits(const std::uint8_t matrix[kDmrLcMatrixBits], std::uint8_t lcBits[kDmrLcBits]);
DmrLinkControl dmr_lc_extract(const std::uint8_t matrix[kDmrLcMatrixBits]);

// Writes the accumulator's link control as its summary text and, when its (source, destination)
// pair differs from the last pair recorded, appends a call-table row for it (reserved 0, source,
// destination, group or unit call) and makes it the last pair. A full table (1000 rows) or a null
// one takes no row.
void dmr_lc_report(DmrVoiceSignalling& s, const DmrLcAccumulator& acc, char text[kDmrLcSummaryBytes]);
