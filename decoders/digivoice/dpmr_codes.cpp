#include "decoders/digivoice/dpmr_codes.h"

#include <array>

#include "decoders/digivoice/fsk_pn9.h"

namespace {

constexpr int kInterleaveRows = 12;
constexpr int kInterleaveColumns = 6;
static_assert(kInterleaveRows * kInterleaveColumns == kDpmrCchBits);

// Parity-check rows of the Hamming (12,8) code, bit 0 of a code word leftmost (bit 11 of the
// number). The first row gives the most significant syndrome bit.
constexpr std::array<int, 4> kHammingChecks = {0b101011001000, 0b110101100100, 0b111010110010, 0b010110010001};

// The syndrome that a single error in each information bit gives (bits 0 to 7): the code word's
// parity-check columns.
constexpr std::array<int, 8> kInfoBitSyndromes = {14, 7, 10, 5, 11, 12, 6, 3};

constexpr int kCrcPolynomial = 0x09;  // x^7 + x^3 + 1 without the x^7 term
constexpr int kCrcMask = 0x7F;

// The 12-bit sign patterns of colour codes 0 to 63, in order.
constexpr std::array<int, kDpmrColourCodes> kColourPatterns = {
    0x135, 0x145, 0x1A4, 0x1D4, 0x016, 0x066, 0x087, 0x0F7, 0x303, 0x373, 0x392, 0x3E2, 0x220, 0x250, 0x2B1, 0x2C1,
    0x529, 0x559, 0x5B8, 0x5C8, 0x40A, 0x47A, 0x49B, 0x4EB, 0x71F, 0x76F, 0x78E, 0x7FE, 0x63C, 0x64C, 0x6AD, 0x6DD,
    0x90D, 0x97D, 0x99C, 0x9EC, 0x82E, 0x85E, 0x8BF, 0x8CF, 0xB3B, 0xB4B, 0xBAA, 0xBDA, 0xA18, 0xA68, 0xA89, 0xAF9,
    0xD11, 0xD61, 0xD80, 0xDF0, 0xC32, 0xC42, 0xCA3, 0xCD3, 0xF27, 0xF57, 0xFB6, 0xFC6, 0xE04, 0xE74, 0xE95, 0xEE5,
};

// Place values of the seven identifier digits, first digit first.
constexpr std::array<std::uint32_t, 7> kIdPlaceValues = {1464100, 146410, 14641, 1331, 121, 11, 1};
constexpr std::uint32_t kIdStarDigit = 10;

}  // namespace

void dpmr_descramble(int seed, const std::uint8_t in[kDpmrCchBits], std::uint8_t out[kDpmrCchBits]) {
    unsigned s = static_cast<unsigned>(seed) & 0x1FFu;
    for (int i = 0; i < kDpmrCchBits; ++i) out[i] = static_cast<std::uint8_t>((in[i] & 1u) ^ fsk_pn9_next(s));
}

void dpmr_deinterleave(const std::uint8_t in[kDpmrCchBits], std::uint8_t out[kDpmrCchBits]) {
    for (int r = 0; r < kInterleaveRows; ++r)
        for (int c = 0; c < kInterleaveColumns; ++c) out[kInterleaveRows * c + r] = in[kInterleaveColumns * r + c];
}

void dpmr_interleave(const std::uint8_t in[kDpmrCchBits], std::uint8_t out[kDpmrCchBits]) {
    for (int r = 0; r < kInterleaveRows; ++r)
        for (int c = 0; c < kInterleaveColumns; ++c) out[kInterleaveColumns * r + c] = in[kInterleaveRows * c + r];
}

int dpmr_hamming_12_8_syndrome(const std::uint8_t bits[12]) {
    int word = 0;
    for (int i = 0; i < 12; ++i) word = (word << 1) | (bits[i] & 1);
    int syndrome = 0;
    for (int check : kHammingChecks) syndrome = (syndrome << 1) | (__builtin_popcount(static_cast<unsigned>(word & check)) & 1);
    return syndrome;
}

bool dpmr_hamming_12_8(std::uint8_t bits[12], std::uint8_t out[8]) {
    const int syndrome = dpmr_hamming_12_8_syndrome(bits);
    bool ok = syndrome == 0;
    for (int i = 0; i < 8 && !ok; ++i) {
        if (kInfoBitSyndromes[static_cast<std::size_t>(i)] == syndrome) {
            bits[i] = static_cast<std::uint8_t>((bits[i] & 1u) ^ 1u);
            ok = true;
        }
    }
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits[i] & 1u);
    return ok;
}

int dpmr_crc7(const std::uint8_t* bits, int count) {
    int r = 0;
    for (int i = 0; i < count; ++i) {
        const int b = bits[i] & 1;
        if (((r >> 6) & 1) == b)
            r = (r & 0x3F) << 1;
        else
            r = ((r << 1) ^ kCrcPolynomial) & kCrcMask;
    }
    return r;
}

int dpmr_colour_pattern(int colourCode) {
    if (colourCode < 0 || colourCode >= kDpmrColourCodes) return -1;
    return kColourPatterns[static_cast<std::size_t>(colourCode)];
}

int dpmr_colour_code(const std::uint8_t bits[kDpmrColourBits]) {
    int pattern = 0;
    for (int symbol = 0; symbol < kDpmrColourBits / 2; ++symbol) pattern = (pattern << 1) | (bits[2 * symbol] & 1);
    for (int code = 0; code < kDpmrColourCodes; ++code)
        if (kColourPatterns[static_cast<std::size_t>(code)] == pattern) return code;
    return -1;
}

void dpmr_id_to_digits(std::uint32_t value, char text[kDpmrIdTextBytes]) {
    std::uint32_t rest = value;
    for (std::size_t i = 0; i < kIdPlaceValues.size(); ++i) {
        const std::uint32_t digit = rest / kIdPlaceValues[i];
        rest %= kIdPlaceValues[i];
        if (digit < kIdStarDigit)
            text[i] = static_cast<char>('0' + digit);
        else if (digit == kIdStarDigit)
            text[i] = '*';
        else
            text[i] = '?';
    }
    text[kIdPlaceValues.size()] = '\0';
}
