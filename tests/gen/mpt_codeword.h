#pragma once
// MPT 1327 codewords as a transmitter builds them. A codeword is 64 bits, bit 1 sent first: bits
// 1-48 carry the information, bits 49-63 the 15-bit cyclic check (the remainder of the information
// times x^15 divided by x^15 + x^14 + x^13 + x^11 + x^4 + x^2 + 1, its last bit sent inverted) and
// bit 64 makes the parity of all 64 bits even. Codewords are held in a std::uint64_t with bit 1 as
// the most significant bit.
//
// The forward control channel sends slots of two codewords: a control channel system codeword
// (CCSC: bit 1 = 0, SYS in bits 2-16, the CCS field in bits 17-32, the preamble 1010... in bits
// 33-48) whose CCS field is chosen so that its last 16 bits are the SYNC pattern, followed by an
// address codeword (bit 1 = 1). A data channel uses SYNT in the same place.

#include <cstdint>
#include <optional>
#include <vector>

namespace gen {

inline constexpr std::uint16_t kMptSync = 0xC4D7;
inline constexpr std::uint16_t kMptSynt = 0x3B28;
inline constexpr std::uint16_t kMptPreambleWord = 0xAAAA;

// The 15 check bits (before the inversion of the last one) of 48 information bits.
std::uint16_t MptCheckRemainder(std::uint64_t info48);
// A whole codeword from 48 information bits (bits 1-48 = bits 47..0 of info48).
std::uint64_t MptEncode(std::uint64_t info48);

// Places value (width bits) so that its most significant bit lands on codeword bit firstBit of
// the 48 information bits.
std::uint64_t MptField(std::uint64_t value, int firstBit, int width);

// Address codewords (bit 1 = 1, PFIX in bits 2-8, IDENT1 in 9-21).
// GTC: bit 22 = 0, D (data) in 23, CHAN in 24-33, IDENT2 in 34-46, N in 47-48.
std::uint64_t MptGtc(int prefix, int ident1, int channel, int ident2, bool data, int n = 0);
// Any other address message: bit 22 = 1, CAT 23-25, TYPE 26-27, FUNC 28-30, parameters 31-48.
std::uint64_t MptAddressMessage(int prefix, int ident1, int cat, int type, int func, int params18 = 0);
// ALOHA (CAT 0, TYPE 0) with its FUNC.
std::uint64_t MptAloha(int prefix, int ident1, int func);
// CLEAR on a traffic channel: CHAN in bits 2-11, CONT in 12-21, CAT 0 TYPE 3 FUNC 2, and the
// reversals 1010 1010 1010 in bits 37-48.
std::uint64_t MptClear(int channel, int controlChannel);
// BCAST (CAT 0, TYPE 3, FUNC 4): SYSDEF in bits 2-6, SYS in 7-21, parameters 31-48.
std::uint64_t MptBcast(int sysdef, int sys, int params18 = 0);

// The CCS value that gives a system codeword for sys whose bits 49-64 equal pattern; none when no
// value does.
std::optional<std::uint16_t> MptSolveCcs(int sys, std::uint16_t pattern);
// The system codeword of sys ending in pattern (SYNC: CCSC, SYNT: DCSC).
std::uint64_t MptSystemCodeword(int sys, std::uint16_t pattern = kMptSync);

// The 64 bits of a codeword, bit 1 first, each 0 or 1.
std::vector<int> MptBits(std::uint64_t codeword);
// The codeword with the given bits (1-based) inverted.
std::uint64_t MptFlipBits(std::uint64_t codeword, const std::vector<int>& positions);
// The four 16-bit words of a codeword, w0 holding bits 1-16.
void MptWords(std::uint64_t codeword, std::uint16_t w[4]);

// A control-channel transmission: preambleBits of reversals (1010...), then for each address
// codeword one slot of the system codeword of sys and that codeword.
std::vector<int> MptControlChannel(int sys, const std::vector<std::uint64_t>& addressCodewords,
                                   int preambleBits = 16, std::uint16_t pattern = kMptSync);

}  // namespace gen
