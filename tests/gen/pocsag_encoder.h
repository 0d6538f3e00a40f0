#pragma once
// POCSAG transmissions written from ITU-R M.584-2 Annex 1: 32-bit codewords (a flag bit, 20 data
// bits, ten BCH(31,21) check bits with generator x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1, an even
// parity bit), a reversal preamble, batches of the synchronisation codeword and eight frames of two
// codewords, the address codeword in frame RIC & 7, message codewords after it, the idle codeword
// as fill. A codeword's bit 1 (the first transmitted) is bit 31 of the 32-bit value.

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

inline constexpr std::uint32_t kPocsagSync = 0x7CD215D8;
inline constexpr std::uint32_t kPocsagIdle = 0x7A89C197;
inline constexpr int kPocsagPreambleBits = 576;
inline constexpr int kPocsagFramesPerBatch = 8;

// A codeword from its 21 information bits (bit 20 of info is the flag, bit 0 the last data bit):
// check bits by division by the generator, then even parity over the 31 bits.
std::uint32_t PocsagCodeword(std::uint32_t info21);
// Recomputes the check and parity bits of a codeword's information bits.
inline std::uint32_t PocsagRecode(std::uint32_t codeword) { return PocsagCodeword(codeword >> 11); }

// The address codeword of a 21-bit RIC: its upper 18 bits, then the two function bits (0 to 3).
std::uint32_t PocsagAddressCodeword(std::uint32_t ric, int functionBits);
// Message codewords (flag 1) carrying the bits in transmission order, padded with padBit.
std::vector<std::uint32_t> PocsagMessageCodewords(const std::vector<int>& bits, int padBit = 0);

// The 4-bit value of a numeric character: '0'-'9', 'U' (urgency) 0xB, ' ' 0xC, '-' 0xD, ']' 0xE,
// '[' 0xF; 0xA is the spare value. -1 for anything else.
int PocsagBcdValue(char c);
// Numeric text as 4-bit digits, each least significant bit first, padded with spaces to fill the
// last codeword.
std::vector<int> PocsagNumericBits(const std::string& digits);
// Alphanumeric text as 7-bit characters, each least significant bit first (the codeword padding
// is added by PocsagMessageCodewords).
std::vector<int> PocsagAlphaBits(const std::string& text);

enum class PageKind { AddressOnly, Numeric, Alpha };

struct PocsagPage {
    std::uint32_t ric = 0;     // 21 bits
    int functionBits = 0;      // 0 to 3
    PageKind kind = PageKind::Numeric;
    std::string text;
};

// The codewords of one page: its address, then its message codewords.
std::vector<std::uint32_t> PocsagPageCodewords(const PocsagPage& page);

// A whole transmission as bits: the reversal preamble (1010...), then batches. Each page's address
// goes to frame RIC & 7 of the batch it falls in (idle fill up to it, the next batch when that frame
// has passed); its message codewords follow and run on across batches; every page is followed by
// at least one idle codeword before the next page, and the last batch is filled with idle.
std::vector<int> PocsagTransmissionBits(const std::vector<PocsagPage>& pages, int preambleBits = kPocsagPreambleBits);

// The same from prepared batches: 16 codewords each after the sync.
std::vector<int> PocsagBatchBits(const std::vector<std::uint32_t>& codewords, int preambleBits = kPocsagPreambleBits);

// The 32 bits of a codeword, bit 1 first.
std::vector<int> PocsagCodewordBits(std::uint32_t codeword);

}  // namespace gen
