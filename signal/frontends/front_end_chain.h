#pragma once
// CFrontEndChain: the path every mixer-based front end shares. One call takes the raw samples through
// an optional channel filter, the phase-accumulator mixer to 0 Hz and the second-stage low-pass;
// then either the demodulator runs at the input rate and its output is resampled, or I and Q are
// resampled first and demodulated at the output rate. The output goes into fixed-size blocks handed
// to the front end. The chain owns every filter, resampler and work buffer and checks at set-up that
// no call can overflow them.

#include <memory>

#include "signal/core/demod_params.h"
#include "signal/dsp/mixer.h"
#include "signal/frontends/front_end.h"
#include "signal/frontends/front_end_parts.h"
#include "signal/frontends/front_end_stages.h"

// What comes ahead of the mixer.
enum class ChainInput { kRawBlock, kChannelFilter };
// Where the resampling to the output rate happens.
enum class ChainOrder { kDemodulateThenResample, kResampleThenDemodulate };

// What sets one front end's chain apart.
struct FrontEndChainLayout {
    ChainInput input = ChainInput::kRawBlock;
    ChainOrder order = ChainOrder::kDemodulateThenResample;
    double outputRate = 0.0;  // Hz
    int resamplerFloats = 0;  // the most samples one call of a resampler takes in or gives out
};

class CFrontEndChain {
public:
    CFrontEndChain(ChainInput input, ChainOrder order, double outputRate, int resamplerFloats)
        : layout_{input, order, outputRate, resamplerFloats} {}
    CFrontEndChain(const CFrontEndChain&) = delete;
    CFrontEndChain& operator=(const CFrontEndChain&) = delete;
    ~CFrontEndChain() { Release(); }

    // 1 when ready, with the mixer phase and the block fill restarted; 0 after releasing what it
    // allocated (resampler, design, filter or memory failure, or a sample rate at which one call
    // could overflow the buffers).
    int Setup(const DemodParams& params);
    void Release();
    int SetupSecondStage(double bandwidthHz, double rate) {
        return second_.SetupSecondStage(bandwidthHz, rate, kStageTransform);
    }
    void SetPhaseStep(double radiansPerSample) { phase_step_ = NormaliseMixerStep(radiansPerSample); }
    bool IsSetUp() const { return set_up_ != 0; }
    double Phase() const { return phase_; }

    // One call: count I values at i and count Q values at q (count limited to
    // 0..kFrontEndInputSamples). demodulate(i, q, n, out) writes n demodulated samples; onBlock(b)
    // receives every completed block of blockSize samples (b may be changed in place). Ignored while
    // not set up or without samples.
    template <typename Demodulate, typename Emit>
    void Run(const double* i, const double* q, int count, int blockSize, Demodulate&& demodulate, Emit&& onBlock);

private:
    // Channel filter, mixer and second stage; returns the samples now in stage_i_ and stage_q_.
    int Baseband(const double* i, const double* q, int n);
    bool FitsOneCall() const;
    bool FiltersChannel() const { return layout_.input == ChainInput::kChannelFilter; }
    bool ResamplesFirst() const { return layout_.order == ChainOrder::kResampleThenDemodulate; }

    const FrontEndChainLayout layout_;
    CFilterPair channel_;
    CFilterPair second_;
    double input_rate_ = 0.0;
    double phase_step_ = 0.0;
    double phase_ = 0.0;
    CSampleResampler resampler_;   // kDemodulateThenResample: the demodulated signal
    CIqResampler iq_resampler_;    // kResampleThenDemodulate: I and Q
    std::unique_ptr<double[]> work_i_, work_q_, stage_i_, stage_q_, demod_;
    CBlockAccumulator accumulator_;
    int set_up_ = 0;
};

// The front ends built on the chain: their mixer is tuned by its phase step.
class CChainFrontEnd : public CFrontEnd {
public:
    void Release() override { chain_.Release(); }
    bool IsSetUp() const override { return chain_.IsSetUp(); }
    void Tune(const ChannelOffset& offset, double /*sampleRate*/) override { SetPhaseStep(offset.mixerStepRad); }
    int SetupSecondStage(double bandwidthHz, double rate) { return chain_.SetupSecondStage(bandwidthHz, rate); }
    void SetPhaseStep(double radiansPerSample) { chain_.SetPhaseStep(radiansPerSample); }
    double Phase() const { return chain_.Phase(); }

protected:
    CChainFrontEnd(ChainInput input, ChainOrder order, double outputRate, int resamplerFloats)
        : chain_(input, order, outputRate, resamplerFloats) {}

    CFrontEndChain chain_;
};

template <typename Demodulate, typename Emit>
void CFrontEndChain::Run(const double* i, const double* q, int count, int blockSize, Demodulate&& demodulate,
                         Emit&& onBlock) {
    if (!set_up_ || i == nullptr || q == nullptr) return;
    const int m = Baseband(i, q, FrontEndCount(count));
    if (m == 0) return;
    if (ResamplesFirst()) {
        const int produced = iq_resampler_.Process(stage_i_.get(), stage_q_.get(), m);
        demodulate(iq_resampler_.OutI(), iq_resampler_.OutQ(), produced, demod_.get());
        accumulator_.Add(demod_.get(), produced, blockSize, onBlock);
    } else {
        demodulate(stage_i_.get(), stage_q_.get(), m, demod_.get());
        const int produced = resampler_.Process(demod_.get(), m);
        accumulator_.Add(resampler_.Out(), produced, blockSize, onBlock);
    }
}
