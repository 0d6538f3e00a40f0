#pragma once
// Drives a front end with a generated signal the way the demodulation agent does (one block of
// 16384 complex samples per call, as I values and Q values) and collects what it pushes to ring 3
// and ring 4.

#include <initializer_list>
#include <memory>
#include <numbers>
#include <vector>

#include "signal/core/block_ring.h"
#include "signal/core/demod_params.h"
#include "signal/frontends/front_end.h"
#include "tests/gen/baseband.h"

namespace fe_test {

inline constexpr double kCentreMHz = 100.0;

// The set-up of a mode for a channel offsetHz from the tuned centre, from the shared parameter code.
DemodSetup ModeSetup(RadioMode mode, double offsetHz, double sampleRate);

// A new front end of the kind the mode table names for the mode; null for a mode without one.
std::unique_ptr<CFrontEnd> MakeFrontEnd(RadioMode mode);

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

inline void Tune(CFrontEnd& fe, const DemodSetup& setup) { fe.Tune(setup.offset, setup.params.sampleRate); }

inline void Connect(CFrontEnd& fe, Rings& rings) {
    fe.SetDecoderRing(rings.Decoder());
    fe.SetAudioRing(rings.Audio());
}

// A front end of the mode's kind on rings of its own, tuned and set up as the agent does it.
struct ReadyFrontEnd {
    ReadyFrontEnd(RadioMode mode, const DemodSetup& setup);
    std::unique_ptr<CFrontEnd> fe;
    Rings rings;
    int setup = 0;  // the set-up's result
};

// Feeds x in calls of the given counts, taken in turn (the last call zero-padded to its count),
// draining the rings after every call.
Collected Feed(CFrontEnd& fe, Rings& rings, const gen::IqBuffer& x, int decoderDoubles, int audioFloats,
               std::initializer_list<int> counts = {16384});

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
