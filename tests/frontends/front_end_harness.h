#pragma once
// Drives a front end with a generated signal the way the demodulation agent does (one block of
// 16384 complex samples per call) and collects what it pushes to ring 3 and ring 4.

#include <memory>
#include <numbers>
#include <vector>

#include "signal/core/block_ring.h"
#include "signal/core/demod_params.h"
#include "tests/gen/baseband.h"

namespace fe_test {

inline constexpr double kCentreMHz = 100.0;

// The set-up of a mode for a channel offsetHz from the tuned centre, from the shared parameter code.
DemodSetup ModeSetup(RadioMode mode, double offsetHz, double sampleRate);

struct Collected {
    std::vector<double> decoder;       // every ring-3 block, concatenated (first blockSize doubles)
    std::vector<float> audio;          // every ring-4 slot, concatenated (first audioSlot floats)
    std::vector<int> decoderBlocksPerCall;
    std::vector<int> audioSlotsPerCall;
};

class Rings {
public:
    Rings() : decoder_(kDemodSlotBytes), audio_(kAudioSlotBytes) {}
    CBlockRing* Decoder() { return &decoder_; }
    CBlockRing* Audio() { return &audio_; }
    // Pops everything waiting, keeping decoderDoubles / audioFloats values of each slot.
    void Drain(Collected& c, int decoderDoubles, int audioFloats);

private:
    CBlockRing decoder_;
    CBlockRing audio_;
};

template <typename FrontEnd>
void Tune(FrontEnd& fe, const DemodSetup& setup) {
    if constexpr (requires { fe.SetOscillatorFrequency(0.0, 0.0); })
        fe.SetOscillatorFrequency(setup.offset.ncoFrequencyHz, setup.params.sampleRate);
    else
        fe.SetPhaseStep(setup.offset.mixerStepRad);
}

template <typename FrontEnd>
void Connect(FrontEnd& fe, Rings& rings) {
    if constexpr (requires { fe.SetDecoderRing(rings.Decoder()); }) fe.SetDecoderRing(rings.Decoder());
    if constexpr (requires { fe.SetAudioRing(rings.Audio()); }) fe.SetAudioRing(rings.Audio());
}

// Feeds x in blocks of 16384 (the last one zero-padded), draining the rings after every call.
template <typename FrontEnd>
Collected Feed(FrontEnd& fe, Rings& rings, const gen::IqBuffer& x, int decoderDoubles, int audioFloats,
               int count = 16384) {
    Collected c;
    for (std::size_t start = 0; start < x.size(); start += 16384) {
        const std::vector<double> block = gen::SplitBlock(x, start);
        fe.Process(block.data(), count);
        const std::size_t d = c.decoder.size(), a = c.audio.size();
        rings.Drain(c, decoderDoubles, audioFloats);
        c.decoderBlocksPerCall.push_back(decoderDoubles ? static_cast<int>((c.decoder.size() - d) / decoderDoubles) : 0);
        c.audioSlotsPerCall.push_back(audioFloats ? static_cast<int>((c.audio.size() - a) / audioFloats) : 0);
    }
    return c;
}

// Best-fitting sinusoid near guessHz: its frequency, and the ratio (dB) of its power to the power
// of everything else (the mean removed first).
struct ToneFit {
    double frequencyHz = 0.0;
    double snrDb = 0.0;
    double amplitude = 0.0;
};
ToneFit FitTone(const std::vector<double>& x, double rate, double guessHz);

// Least-squares fit of y (at rate outRate) against reference[] (at refRate) delayed by the best
// lag in [0, maxLagSeconds] (the largest |correlation|, so an inverted output is found too): y[n] ~ slope * reference(n / outRate - lag) + offset.
struct LevelFit {
    double slope = 0.0;
    double offset = 0.0;
    double correlation = 0.0;
    double lagSeconds = 0.0;
};
LevelFit FitLevel(const std::vector<double>& y, double outRate, const std::vector<double>& reference, double refRate,
                  double maxLagSeconds, std::size_t skipOutput);

std::vector<double> ToDoubles(const std::vector<float>& v);
bool AllFinite(const std::vector<double>& v);

}  // namespace fe_test
