#include "tests/gen/mpt_codeword.h"

#include <bit>

namespace gen {

namespace {

// x^15 + x^14 + x^13 + x^11 + x^4 + x^2 + 1, x^15 included.
constexpr std::uint64_t kGenerator = 0xE815;
constexpr std::uint64_t kInfoMask = (std::uint64_t{1} << 48) - 1;

std::uint64_t Masked(int value, int width) {
    return static_cast<std::uint64_t>(value) & ((std::uint64_t{1} << width) - 1);
}

}  // namespace

std::uint16_t MptCheckRemainder(std::uint64_t info48) {
    // Long division of info(x) * x^15 by the generator, one quotient bit from the top down.
    std::uint64_t v = (info48 & kInfoMask) << 15;
    for (int i = 62; i >= 15; --i)
        if ((v >> i) & 1) v ^= kGenerator << (i - 15);
    return static_cast<std::uint16_t>(v & 0x7fff);
}

std::uint64_t MptEncode(std::uint64_t info48) {
    // 63 bits: information then the check bits, the last check bit inverted.
    const std::uint64_t c63 = (((info48 & kInfoMask) << 15) | MptCheckRemainder(info48)) ^ 1u;
    const std::uint64_t parity = static_cast<std::uint64_t>(std::popcount(c63) & 1);
    return (c63 << 1) | parity;
}

std::uint64_t MptField(std::uint64_t value, int firstBit, int width) {
    const int shift = 49 - firstBit - width;
    return (value & ((std::uint64_t{1} << width) - 1)) << shift;
}

namespace {

std::uint64_t AddressHead(int prefix, int ident1) {
    return MptField(1, 1, 1) | MptField(Masked(prefix, 7), 2, 7) | MptField(Masked(ident1, 13), 9, 13);
}

}  // namespace

std::uint64_t MptGtc(int prefix, int ident1, int channel, int ident2, bool data, int n) {
    return MptEncode(AddressHead(prefix, ident1) | MptField(0, 22, 1) | MptField(data ? 1 : 0, 23, 1) |
                     MptField(Masked(channel, 10), 24, 10) | MptField(Masked(ident2, 13), 34, 13) |
                     MptField(Masked(n, 2), 47, 2));
}

std::uint64_t MptAddressMessage(int prefix, int ident1, int cat, int type, int func, int params18) {
    return MptEncode(AddressHead(prefix, ident1) | MptField(1, 22, 1) | MptField(Masked(cat, 3), 23, 3) |
                     MptField(Masked(type, 2), 26, 2) | MptField(Masked(func, 3), 28, 3) |
                     MptField(Masked(params18, 18), 31, 18));
}

std::uint64_t MptAloha(int prefix, int ident1, int func) { return MptAddressMessage(prefix, ident1, 0, 0, func); }

std::uint64_t MptClear(int channel, int controlChannel) {
    return MptEncode(MptField(1, 1, 1) | MptField(Masked(channel, 10), 2, 10) |
                     MptField(Masked(controlChannel, 10), 12, 10) | MptField(1, 22, 1) | MptField(0, 23, 3) |
                     MptField(3, 26, 2) | MptField(2, 28, 3) | MptField(0xAAA, 37, 12));
}

std::uint64_t MptBcast(int sysdef, int sys, int params18) {
    return MptEncode(MptField(1, 1, 1) | MptField(Masked(sysdef, 5), 2, 5) | MptField(Masked(sys, 15), 7, 15) |
                     MptField(1, 22, 1) | MptField(0, 23, 3) | MptField(3, 26, 2) | MptField(4, 28, 3) |
                     MptField(Masked(params18, 18), 31, 18));
}

namespace {

std::uint64_t SystemInfo(int sys, std::uint16_t ccs) {
    return MptField(0, 1, 1) | MptField(Masked(sys, 15), 2, 15) | MptField(ccs, 17, 16) |
           MptField(kMptPreambleWord, 33, 16);
}

}  // namespace

std::optional<std::uint16_t> MptSolveCcs(int sys, std::uint16_t pattern) {
    for (std::uint32_t ccs = 0; ccs <= 0xffff; ++ccs) {
        const std::uint64_t c = MptEncode(SystemInfo(sys, static_cast<std::uint16_t>(ccs)));
        if ((c & 0xffff) == pattern) return static_cast<std::uint16_t>(ccs);
    }
    return std::nullopt;
}

std::uint64_t MptSystemCodeword(int sys, std::uint16_t pattern) {
    const std::optional<std::uint16_t> ccs = MptSolveCcs(sys, pattern);
    return MptEncode(SystemInfo(sys, ccs.value_or(0)));
}

std::vector<int> MptBits(std::uint64_t codeword) {
    std::vector<int> bits(64);
    for (int b = 1; b <= 64; ++b) bits[static_cast<std::size_t>(b - 1)] = static_cast<int>((codeword >> (64 - b)) & 1);
    return bits;
}

std::uint64_t MptFlipBits(std::uint64_t codeword, const std::vector<int>& positions) {
    for (int p : positions)
        if (p >= 1 && p <= 64) codeword ^= std::uint64_t{1} << (64 - p);
    return codeword;
}

void MptWords(std::uint64_t codeword, std::uint16_t w[4]) {
    for (int i = 0; i < 4; ++i) w[i] = static_cast<std::uint16_t>(codeword >> (48 - 16 * i));
}

std::vector<int> MptControlChannel(int sys, const std::vector<std::uint64_t>& addressCodewords, int preambleBits,
                                   std::uint16_t pattern) {
    std::vector<int> bits;
    bits.reserve(static_cast<std::size_t>(preambleBits) + addressCodewords.size() * 128);
    for (int i = 0; i < preambleBits; ++i) bits.push_back((i & 1) ? 0 : 1);
    const std::vector<int> system = MptBits(MptSystemCodeword(sys, pattern));
    for (std::uint64_t a : addressCodewords) {
        bits.insert(bits.end(), system.begin(), system.end());
        const std::vector<int> address = MptBits(a);
        bits.insert(bits.end(), address.begin(), address.end());
    }
    return bits;
}

}  // namespace gen
