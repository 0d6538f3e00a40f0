/*
 * Decodes one speech frame into samples, subframe by subframe, with all memory between frames held
 * in the decoder state. Line spectral pairs become one LPC set per subframe; each subframe then
 * builds a pitch vector and a code vector, mixes them with decoded gains and runs the result
 * through the synthesis filter. A bad frame reuses the last good parameters, spectrum and lag.
 * Frames must be decoded in order, since each leaves its excitation, energies and filter memory
 * for the next.
 */
#include "speechlib/decode_frame.h"

#include <algorithm>

#include "speechlib/basic_ops.h"
#include "speechlib/codebook.h"
#include "speechlib/gains.h"
#include "speechlib/lsp.h"
#include "speechlib/operator_readings.h"
#include "speechlib/pitch.h"
#include "speechlib/synthesis_filter.h"

namespace vostrel {
namespace {

// LSP interpolation weights (previous, current) in Q15 for subframes 1 to 3; subframe 4 uses the
// current set as it stands.
constexpr std::int16_t kInterpolationWeights[3][2] = {{24576, 8192}, {16384, 16384}, {8192, 24576}};

void SubframeLpc(const DecoderState& state, std::int16_t a[kSubframes][kLpcCoefficients]) {
    for (int s = 0; s < kSubframes - 1; ++s) {
        std::int16_t lsp[kLpcOrder];
        // Each weight pair sums to 32768: the first subframe takes 3/4 of the previous set and 1/4
        // of the current one.
        InterpolateLsp(state.previousLsp, state.currentLsp, kInterpolationWeights[s][0],
                       kInterpolationWeights[s][1], lsp);
        LspToLpc(lsp, a[s]);
    }
    LspToLpc(state.currentLsp, a[kSubframes - 1]);
}

// exc[n] = (gp * v[n] + gc * code[n]) >> 12 with rounding on bit 11; the sum saturates.
void MixExcitation(Gains gains, const std::int16_t code[kSubframeLength], std::int16_t* exc) {
    using namespace basop;
    for (int n = 0; n < kSubframeLength; ++n) {
        const Word32 sum = L_add(reading::GainTimesSample(gains.pitch, exc[n]),
                                 reading::GainTimesSample(gains.code, code[n]));
        // Halves round upwards: a sum of 6144 (1.5) gives 2, and -6144 gives -1.
        exc[n] = saturate(L_shr_r(sum, 12));
    }
}

}  // namespace

void DecodeFrame(DecoderState& state, const QuantiserTables& tables, bool badFrame,
                 const std::int16_t unpacked[kParameterCount], std::int16_t out[kFrameLength]) {
    // Each parameter is reduced to its field width, so no caller can index past a table or the
    // excitation history.
    std::int16_t received[kParameterCount];
    for (int i = 0; i < kParameterCount; ++i) {
        received[i] = static_cast<std::int16_t>(unpacked[i] & ((1 << kParameterBits[i]) - 1));
    }
    const std::int16_t* params = received;
    if (badFrame) {
        // With both sets equal, interpolation holds the last spectrum through the whole frame.
        std::copy(state.previousLsp, state.previousLsp + kLpcOrder, state.currentLsp);
        params = state.previousParams;
    } else {
        DequantiseLsp(tables, received + kLspParameter, state.previousLsp, state.currentLsp);
        // Saved on good frames only, so a run of bad frames keeps repeating the last good one.
        std::copy(received, received + kParameterCount, state.previousParams);
    }
    std::int16_t a[kSubframes][kLpcCoefficients];
    SubframeLpc(state, a);
    // Must follow SubframeLpc, which still needs the older set for interpolation.
    std::copy(state.currentLsp, state.currentLsp + kLpcOrder, state.previousLsp);

    Energies energies{state.pastPitchEnergy, state.pastCodeEnergy};
    PitchLag lag{state.previousLag, 0};
    int windowStart = 0;
    for (int s = 0; s < kSubframes; ++s) {
        // The five fields from here are lag, pulse positions, sign, shift and gain index.
        const std::int16_t* p = params + SubframeParameter(s);
        if (s == 0) {
            if (!badFrame) {
                lag = DecodeFirstLag(p[0]);
            }
            // The window is fixed by the first subframe's lag; the later lag differences are all
            // decoded against it.
            windowStart = LagWindowStart(lag.t0);
        } else if (!badFrame) {
            lag = DecodeLagDifference(p[0], windowStart);
        }

        const int at = kExcitationHistory + s * kSubframeLength;
        // This slot first holds the pitch vector and is then overwritten by the mixed excitation,
        // which later subframes can use as history.
        std::int16_t* exc = state.excitation + at;
        AdaptiveCodebook(state.excitation, at, lag);

        std::int16_t h[kSubframeLength];
        ShapingResponse(a[s], state.numeratorPowers, state.denominatorPowers, lag.t0, h);
        std::int16_t code[kSubframeLength];
        AlgebraicCode(h, DecodePulsePositions(p[1], p[3]), p[2], code);

        const VectorLevels levels = MeasureLevels(a[s], exc, code);
        energies = NextEnergies(energies, badFrame, tables.gain[static_cast<unsigned>(p[4]) % kGainRows]);
        MixExcitation(ComputeGains(energies, levels), code, exc);

        SynthesisFilter(a[s], exc, out + s * kSubframeLength, kSubframeLength, state.synthesisMemory, true);
    }
    state.pastPitchEnergy = energies.pitch;
    state.pastCodeEnergy = energies.code;
    // Moves the newest excitation to the front as history for the next frame; the forward copy is
    // valid on overlap because the destination starts first.
    std::copy(state.excitation + kFrameLength, state.excitation + kExcitationLength, state.excitation);
    state.previousLag = static_cast<std::int16_t>(lag.t0);
}

void DecodeSpeechFrame(DecoderState& state, const QuantiserTables& tables,
                       const std::int16_t frame[kFrameWords], std::int16_t pcm[kFrameLength]) {
    std::int16_t params[kParameterCount];
    const bool bad = UnpackFrame(frame, params);
    std::int16_t samples[kFrameLength];
    DecodeFrame(state, tables, bad, params, samples);
    for (int n = 0; n < kFrameLength; ++n) {
        // Scaling touches only the output copy, so the decoder's filter memory stays unscaled.
        pcm[n] = ScaleOutputSample(samples[n]);
    }
}

}  // namespace vostrel
