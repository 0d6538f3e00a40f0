#include "gammerik/tch_s_decoder.h"

#include <algorithm>

namespace gammerik {

namespace {

constexpr int kStates = 1 << (kConstraint - 1);

// Soft value as the Viterbi decoder takes it: +127 a sure 0, -127 a sure 1.
std::int8_t ClampSoft(std::int16_t v) {
    return static_cast<std::int8_t>(std::clamp<int>(v, -127, 127));
}

}  // namespace

CTchSDecoder::CTchSDecoder() {
    // Trellis of the mother code: state = the last four inputs, newest in bit 0; the output word
    // holds the first-sent generator's bit in its highest bit.
    for (int s = 0; s < kStates; ++s) {
        for (int b = 0; b < 2; ++b) {
            const unsigned reg = (static_cast<unsigned>(s) << 1) | static_cast<unsigned>(b);  // bit i: input i steps ago
            unsigned word = 0;
            for (std::uint8_t g : kGenerators) word = (word << 1) | (static_cast<unsigned>(__builtin_popcount(reg & g)) & 1u);
            nextOutput_[s][b] = static_cast<std::uint8_t>(word);
            nextState_[s][b] = static_cast<std::uint8_t>(reg & (kStates - 1));
        }
    }
}

int CTchSDecoder::Setup() {
    Release();
    code_ = osmo_conv_code{};
    code_.N = kMotherOutputs;
    code_.K = kConstraint;
    code_.len = kDataBits;
    code_.term = CONV_TERM_FLUSH;
    code_.next_output = nextOutput_;
    code_.next_state = nextState_;
    if (osmo_conv_get_output_length(&code_, code_.len) != kMotherBits) {
        Release();
        return 0;
    }
    osmo_conv_decode_init(&decoder_, &code_, code_.len, 0);
    if (decoder_.ae == nullptr || decoder_.ae_next == nullptr || decoder_.state_history == nullptr) {
        osmo_conv_decode_deinit(&decoder_);
        decoder_ = osmo_conv_decoder{};
        Release();
        return 0;
    }
    ready_ = true;
    return 1;
}

void CTchSDecoder::Release() {
    if (ready_) osmo_conv_decode_deinit(&decoder_);
    decoder_ = osmo_conv_decoder{};
    code_ = osmo_conv_code{};
    ready_ = false;
}

int CTchSDecoder::Process(const std::int16_t* soft, std::int16_t* frames) {
    std::fill(frames, frames + kFramesPerBurst * kFrameWords, std::int16_t{0});
    auto bad = [frames] {
        for (int f = 0; f < kFramesPerBurst; ++f) frames[f * kFrameWords] = 1;
    };
    if (!ready_) {
        bad();
        return -1;
    }

    for (int i = 0; i < kBurstBits; ++i) type3_[static_cast<std::size_t>(i)] = ClampSoft(soft[InterleavedPosition(i)]);

    // Class 0 is sent as it is: a hard decision per bit (an erasure reads as 0).
    for (int f = 0; f < kFramesPerBurst; ++f) {
        std::int16_t* frame = frames + f * kFrameWords + 1;
        for (int k = 0; k < kClass0PerFrame; ++k)
            frame[kClassOrder[static_cast<std::size_t>(k)]] =
                type3_[static_cast<std::size_t>(kType3Class0Start + f * kClass0PerFrame + k)] < 0 ? 1 : 0;
    }

    // Punctured mother bits become erasures, which add nothing to any path's metric.
    mother_.fill(0);
    for (int c = 0; c < kCodedBits; ++c)
        mother_[static_cast<std::size_t>(kSentMotherIndex[static_cast<std::size_t>(c)])] =
            type3_[static_cast<std::size_t>(kType3CodedStart + c)];

    osmo_conv_decode_reset(&decoder_, 0);
    const int used = osmo_conv_decode_scan(&decoder_, mother_.data(), kDataBits);
    if (used != kMotherOutputs * kDataBits) {
        std::fill(frames, frames + kFramesPerBurst * kFrameWords, std::int16_t{0});
        bad();
        return -1;
    }
    osmo_conv_decode_flush(&decoder_, mother_.data() + used);
    osmo_conv_decode_get_output(&decoder_, decoded_.data(), 1, 0);
    for (std::uint8_t& b : decoded_) b &= 1u;

    for (int f = 0; f < kFramesPerBurst; ++f) {
        std::int16_t* frame = frames + f * kFrameWords + 1;
        for (int k = 0; k < kClass1PerFrame; ++k)
            frame[kClassOrder[static_cast<std::size_t>(kClass1Offset + k)]] =
                decoded_[static_cast<std::size_t>(kClass1Start + f * kClass1PerFrame + k)];
        for (int k = 0; k < kClass2PerFrame; ++k)
            frame[kClassOrder[static_cast<std::size_t>(kClass2Offset + k)]] =
                decoded_[static_cast<std::size_t>(kClass2Start + f * kClass2PerFrame + k)];
    }

    unsigned received = 0;
    for (int k = 0; k < kCrcBits; ++k) received = (received << 1) | decoded_[static_cast<std::size_t>(kCrcStart + k)];
    const bool crcFails = received != Crc8(decoded_.data() + kClass2Start, kCrcStart - kClass2Start);
    if (crcFails) bad();
    return CorrectedBits();
}

int CTchSDecoder::CorrectedBits() const {
    std::array<std::uint8_t, kMotherBits> reencoded{};
    unsigned state = 0;
    for (int step = 0; step < kType2Bits; ++step) {
        const unsigned b = step < kDataBits ? decoded_[static_cast<std::size_t>(step)] : 0u;
        const unsigned word = nextOutput_[state][b];
        for (int out = 0; out < kMotherOutputs; ++out)
            reencoded[static_cast<std::size_t>(kMotherOutputs * step + out)] =
                static_cast<std::uint8_t>((word >> (kMotherOutputs - 1 - out)) & 1u);
        state = nextState_[state][b];
    }
    int corrected = 0;
    for (int c = 0; c < kCodedBits; ++c) {
        const std::int8_t s = type3_[static_cast<std::size_t>(kType3CodedStart + c)];
        if (s == 0) continue;
        const std::uint8_t hard = s < 0 ? 1 : 0;
        if (hard != reencoded[static_cast<std::size_t>(kSentMotherIndex[static_cast<std::size_t>(c)])]) ++corrected;
    }
    return corrected;
}

}  // namespace gammerik
