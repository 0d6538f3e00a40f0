#include "decoders/tetra/tetra_viterbi.h"

#include "decoders/tetra/lower_mac_coding.h"
#include "decoders/tetra/tetra_types.h"

int CTetraViterbi::Setup(int type2Bits) {
    Release();
    if (type2Bits <= kTetraTailBits || type2Bits > kTetraMaxType2) return 0;
    code_ = osmo_conv_code{};
    code_.N = kTetraConvOutputs;
    code_.K = kTetraConvConstraint;
    code_.len = type2Bits - kTetraTailBits;
    code_.term = CONV_TERM_FLUSH;
    code_.next_output = kTetraConvNextOutput;
    code_.next_state = kTetraConvNextState;
    if (osmo_conv_get_output_length(&code_, code_.len) != kTetraConvOutputs * type2Bits) {
        Release();
        return 0;
    }
    osmo_conv_decode_init(&decoder_, &code_, code_.len, 0);
    if (decoder_.ae == nullptr || decoder_.state_history == nullptr) {
        osmo_conv_decode_deinit(&decoder_);
        Release();
        return 0;
    }
    ready_ = true;
    return 1;
}

int CTetraViterbi::Process(const std::int8_t* soft, int softCount, std::uint8_t* out, int outCapacity) {
    // get_output writes the data bits and may write the flush steps' bits too: room for len + K - 1.
    constexpr int kFlushSteps = kTetraConvConstraint - 1;
    if (!ready_ || softCount != kTetraConvOutputs * (code_.len + kFlushSteps) || outCapacity < code_.len + kFlushSteps)
        return 0;
    osmo_conv_decode_reset(&decoder_, 0);
    const int used = osmo_conv_decode_scan(&decoder_, soft, code_.len);
    if (used < 0 || used + kTetraConvOutputs * kFlushSteps != softCount) return 0;
    osmo_conv_decode_flush(&decoder_, soft + used);
    osmo_conv_decode_get_output(&decoder_, out, 1, 0);
    return 1;
}

void CTetraViterbi::Release() {
    if (ready_) osmo_conv_decode_deinit(&decoder_);
    decoder_ = osmo_conv_decoder{};
    code_ = osmo_conv_code{};
    ready_ = false;
}
