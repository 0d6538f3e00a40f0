#pragma once
// CFmFrontEnd: NFM and WFM audio. The raw samples are mixed to 0 Hz by the oscillator, I and Q are
// resampled to the working rate (96 kHz, or 400 kHz when the bandwidth exceeds 30 kHz), low-passed
// to half the bandwidth, FM-discriminated and, for WFM, resampled to 96 kHz; 4096-sample blocks
// times 15 go to ring 4. The oscillator's phasor runs on across set-ups.

#include <memory>

#include "signal/core/demod_params.h"
#include "signal/dsp/nco.h"
#include "signal/frontends/front_end.h"
#include "signal/frontends/front_end_parts.h"
#include "signal/frontends/front_end_stages.h"

// d[k] = angle(z[k] * conj(z[k-1])) with (prevI, prevQ) = z[-1], updated to the last sample.
void fm_discriminate(const double* i, const double* q, int n, double& prevI, double& prevQ, double* out);

class CFmFrontEnd : public CFrontEnd {
public:
    static constexpr double kOutputRate = 96000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 15.0;

    int Setup(const DemodParams& params) override;
    void Process(const double* i, const double* q, int count) override;
    void Release() override;
    bool IsSetUp() const override { return set_up_ != 0; }
    // The oscillator runs at the channel's frequency: offset.ncoFrequencyHz at sampleRate.
    void Tune(const ChannelOffset& offset, double sampleRate) override {
        SetOscillatorFrequency(offset.ncoFrequencyHz, sampleRate);
    }
    int SetupSecondStage(double bandwidthHz, double rate) {
        return second_.SetupSecondStage(bandwidthHz, rate, kStageTransformShort);
    }

    // The oscillator's frequency (Hz, signed) at the input rate fs.
    void SetOscillatorFrequency(double f, double fs) { oscillator_.SetFrequency(f, fs); }
    bool IsWide() const { return wide_; }
    const CNco& Oscillator() const { return oscillator_; }

private:
    CFilterPair second_;
    double input_rate_ = 0.0;
    double stage_rate_ = 0.0;
    bool wide_ = false;
    CNco oscillator_;
    CDiscriminator discriminator_{1.0};
    CIqResampler resampler_;            // input rate to stage rate
    CSampleResampler resampler_audio_;  // WFM only: stage rate to the output rate
    std::unique_ptr<double[]> work_i_, work_q_, stage_i_, stage_q_, demod_;
    CBlockAccumulator accumulator_;
    int set_up_ = 0;
};
