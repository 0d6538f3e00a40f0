#pragma once
// CTetraViterbi: a Viterbi decoder of the rate-1/4 mother code for one type-2 length, set up once so
// that decoding a block allocates nothing.

#include <cstdint>

// The library's header has no C++ linkage block of its own.
extern "C" {
#include <osmocom/core/conv.h>
}

// The code is flush-terminated over type2Bits - 4 data bits, so it reads exactly 4 * type2Bits soft
// values: the whole depunctured buffer and no more.
class CTetraViterbi {
public:
    CTetraViterbi() = default;
    ~CTetraViterbi() { Release(); }
    CTetraViterbi(const CTetraViterbi&) = delete;
    CTetraViterbi& operator=(const CTetraViterbi&) = delete;

    // Sets up the decoder for type2Bits (including the 4 tail bits). 1 when ready; 0, with nothing
    // held, for a length outside 5..288 or when the library cannot set up.
    int Setup(int type2Bits);
    // Decodes 4 * type2Bits soft values (+127 bit 0, -127 bit 1, 0 erased) into type2Bits - 4 bits.
    // 1 on success; 0 (out untouched) when not set up or the lengths do not match.
    int Process(const std::int8_t* soft, int softCount, std::uint8_t* out, int outCapacity);
    void Release();
    int DataBits() const { return code_.len; }

private:
    osmo_conv_code code_{};
    osmo_conv_decoder decoder_{};
    bool ready_ = false;
};
