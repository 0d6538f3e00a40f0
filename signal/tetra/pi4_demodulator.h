#pragma once
// NS_HF_DSP::CPi4Demodulator: complex baseband of the TETRA channel (pi/4-shifted differential QPSK,
// 18,000 symbols/s) -> bits, two per symbol, in blocks of 4096 bits (one per byte) into ring 2.
// Chain per 32,512-sample block: 257-tap channel filter (FFT), mixer to 0 Hz, three-stage CIC
// decimator by c = floor(Fs / 108,000), 49-tap root-raised-cosine matched filter (FFT), Gardner
// timing on linearly interpolated samples, a decision-directed carrier loop, octant decisions and
// differential dibits. Runs on one thread; allocates nothing per block except on a restart.

#include <cstdint>
#include <vector>

#include "signal/core/demod_params.h"
#include "signal/dsp/fft_filter.h"
#include "signal/dsp/filter_taps.h"

class CBlockRing;

namespace NS_HF_DSP {

inline constexpr int kPi4InputSamples = 16384;   // most complex samples per PutSamples
inline constexpr int kPi4BlockSamples = 32512;   // samples per processed block
inline constexpr int kPi4ChannelFftLength = 32768;
inline constexpr int kPi4BitsPerSlot = 4096;
inline constexpr double kPi4InputScale = 8192.0;
inline constexpr double kPi4MinSamplesPerSymbol = 6.0;

class CPi4Demodulator {
public:
    CPi4Demodulator() = default;
    ~CPi4Demodulator();
    CPi4Demodulator(const CPi4Demodulator&) = delete;
    CPi4Demodulator& operator=(const CPi4Demodulator&) = delete;

    // From the TETRA parameter block: 1 when ready; 0 after releasing what it allocated (a design,
    // an allocation or a filter failed, or the rate leaves fewer than six samples per symbol).
    int Setup(const DemodParams& params);
    // Frees the taps, the arrays and the filters. Idempotent.
    void Release();
    // Whether both tap sets are designed.
    bool IsSetUp() const;
    // The next count complex samples (at most kPi4InputSamples), I values at i and Q values at q;
    // they are collected by the next Process.
    void PutSamples(const double* i, const double* q, int count);
    // Whether Process emits its bits, the symbol rate and the frequency correction (Hz). A changed
    // rate or correction makes the next block a restart.
    void SetParameters(int emitEnable, double symbolRate, double correctionHz);
    // Collects the pending samples and runs a block once 32,512 are there. Always 1.
    int Process();

    // Where full bit blocks go (ring 2); null drops them.
    void SetBitRing(CBlockRing* ring) { ring_ = ring; }

    // The octant change -> dibit map: 0..3, or -1 for a change that carries no dibit.
    static int PhaseStepToDibit(int change);

    // For tests and diagnostics.
    int DecimationFactor() const { return c_; }
    double SamplesPerSymbol() const { return s_; }
    int LastShapedCount() const { return m_; }
    int LastDibitCount() const { return dibitCount_; }
    double TimingIntegrator() const { return timingIntegrator_; }
    double CarrierPhase() const { return carrierPhase_; }
    double Power() const { return power_; }
    int Restarts() const { return restarts_; }

private:
    // Restarts the stream: no pending or collected samples, zero filter histories, no bits held.
    void Reset();
    // Decimation factor, samples per symbol, loop gains and shaping filters for the current symbol
    // rate; 0 after freeing everything when the rate leaves too few samples per symbol.
    int SetSymbolRate();
    int Restart();
    void RunBlock(bool restart);
    void Decimate(bool restart);
    void SymbolStep(double i0, double q0);
    void EmitBits();

    // Set-up values.
    double fs_ = 0.0;
    double rate_ = 0.0;
    double rateAtRestart_ = 0.0;
    double correction_ = 0.0;
    double correctionAtRestart_ = 0.0;
    bool restarted_ = false;
    double f0_ = 0.0;
    double mixFrequency_ = 0.0;
    double sIn_ = 0.0;
    int c_ = 0;
    double s_ = 0.0;
    double cicNorm_ = 1.0;
    double smoothing_ = 0.0;
    int shaping_ = 1;  // non-zero: the matched filter is applied
    int emitEnable_ = 1;
    CBlockRing* ring_ = nullptr;

    CFilterTaps shapingTaps_;
    CFilterTaps channelTaps_;
    CFftFilter channelI_, channelQ_, shapingI_, shapingQ_;

    // Input and block collection.
    std::vector<double> pendingI_, pendingQ_;
    int pending_ = 0;
    std::vector<double> collectI_, collectQ_;
    int fillI_ = 0, fillQ_ = 0;
    std::vector<double> blockI_, blockQ_, filteredI_, filteredQ_;
    int filtered_ = 0;

    // Mixer: the phase of the rotation by exp(-j 2 pi f t) at the block's last sample, in [0, 2 pi).
    double mixPhase_ = 0.0;
    std::vector<double> mixedI_, mixedQ_;

    // CIC: integrator sums and comb histories per branch, in wrapping 64-bit arithmetic.
    std::uint64_t integrator_[2][3] = {};
    std::uint64_t comb_[2][3][2] = {};
    int samplesAfterKept_ = 0;
    std::vector<double> decI_, decQ_;
    int decimated_ = 0;

    // Matched filter output and power.
    std::vector<double> shapedI_, shapedQ_, power_k_;
    int m_ = 0;
    double power_ = 0.0;

    // Timing.
    double tau_ = 0.0;
    std::uint32_t symbolCounter_ = 0;  // symbols since the restart; unsigned, so days of running wrap it safely
    int shiftCount_ = 0;
    double t0_ = 0.0, th_ = 0.0, tL_ = 0.0;
    int lateIndex_ = 0;
    int prevM_ = 0;        // the previous block's matched-filter output count
    double prevTl_ = 0.0;  // the previous block's late position after its loop
    double kp_ = 0.5, ki_ = 0.01;
    double timingIntegrator_ = 0.0;
    double timingError_ = 0.0;

    // Carrier.
    double carrierPhase_ = 0.0;
    double carrierIntegrator_ = 0.0;
    bool restartBlock_ = false;

    // Decisions and output.
    int prevOctant_ = 0;
    std::vector<std::uint8_t> dibits_;
    int dibitCount_ = 0;
    std::vector<std::uint8_t> bitBlock_;
    int bitFill_ = 0;
    int restarts_ = 0;
};

}  // namespace NS_HF_DSP
