#pragma once
// DemodParams: the parameter block from which the front ends, their channel filters and the
// pi/4-DQPSK demodulator are set up. The readers copy what they need in their set-up.

#include "signal/core/radio_types.h"

struct DemodParams {
    double filterOrder = 48.0;        // shaping filter order (49 taps)
    double shapingScale = 0.5;
    double rollOff = 0.35;
    double samplesPerSymbol = 6.0;
    double rootRaisedCosine = 1.0;    // non-zero: root-raised-cosine; zero: raised-cosine
    double offsetHz = 0.0;            // distance of the selected channel from the band centre, Hz, >= 0
    double bandwidthHz = 0.0;
    double symbolRate = 0.0;
    double sampleRate = 0.0;          // working sample rate, Hz
    double signedOffsetHz = 0.0;      // half the symbol rate; TETRA: the signed channel offset, Hz
    double demodVariant = 1.0;
    double fullScale = 262144.0;      // 2^18
    double levelReference = 100.0;
};
static_assert(sizeof(DemodParams) == 13 * sizeof(double), "DemodParams is 13 doubles");

// The channel the user selected and what the spectrum graph shows, all in MHz.
struct ChannelSelection {
    double selectedMHz = 0.0;  // centre of the selected channel
    double centreMHz = 0.0;    // centre of the received band (the tuned frequency)
    double lowMHz = 0.0;       // the spectrum graph's full frequency range
    double highMHz = 0.0;
};

// Where the selected channel lies relative to the received band.
struct ChannelOffset {
    bool valid = false;          // false: the channel lies outside the received band (|d| >= Fs/2)
    double deltaHz = 0.0;        // selected minus centre, Hz (signed)
    double offsetHz = 0.0;       // |deltaHz|
    double mixerStepRad = 0.0;   // -deltaHz * 2 pi / Fs: the front ends' mixer phase step per sample
    double ncoFrequencyHz = 0.0; // -deltaHz: the FM front end's oscillator frequency
};

// Computes the channel offset from the tuned centre, so that every source (RTL-SDR, file, network
// receiver with its cropped spectrum, sound card) demodulates the channel the user sees. For the DMR
// family a selection outside the graph's range is replaced by the middle of the range.
ChannelOffset ComputeChannelOffset(const ChannelSelection& sel, double sampleRate, bool clampToRange);

// Fills the per-mode block for one of the modes that have a set-up with DemodParams (every mode the
// demodulation agent sets up except ADS-B). valid is false, and the block is not to be used, when the
// mode has no such set-up or the channel lies outside the band.
struct DemodSetup {
    bool valid = false;
    DemodParams params;
    ChannelOffset offset;
};
DemodSetup MakeDemodParams(RadioMode mode, const ChannelSelection& sel, double sampleRate);
