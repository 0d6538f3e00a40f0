#pragma once
// CDemodAgent: the second stage of the signal path. It takes each raw I/Q block from ring 1 and runs
// it through the front end of the current mode, feeding ring 2 (TETRA bits), ring 3 (demodulated
// samples) and ring 4 (audio). Each step runs under the agent's lock; the set-ups, called from the
// user-interface thread, take the same lock and so wait at most one step.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/agent.h"
#include "platform/fair_mutex.h"
#include "signal/agents/demod_owner.h"
#include "signal/core/mode_table.h"
#include "signal/decode/decoder_inputs.h"
#include "signal/frontends/acars_front_end.h"
#include "signal/frontends/ais_front_end.h"
#include "signal/frontends/am_front_end.h"
#include "signal/frontends/fm_front_end.h"
#include "signal/frontends/fsk_front_end.h"
#include "signal/frontends/mpt_front_end.h"
#include "signal/frontends/pocsag_front_end.h"

class CDemodAgent : public platform::CAgent {
public:
    static constexpr int kBlockValues = 32768;               // floats per ring-1 block: I, Q interleaved
    static constexpr int kBlockSamples = kBlockValues / 2;   // complex samples per ring-1 block
    static constexpr int kSoundCardValues = 4096;            // real samples at the front of a sound-card block
    static constexpr int kIdleSleepMs = 20;
    static constexpr const char* kAdsbOutputFile = "adsb_out.txt";

    explicit CDemodAgent(IDemodAgentOwner& owner);
    ~CDemodAgent() override;

    // Pluggable pieces: the TETRA holder, the ADS-B decoder, and (for the sound-card source) the
    // decode thread's DMR-family and paging decoders. Each may be null.
    void SetTetraHolder(ITetraDemodHolder* holder);
    void SetAdsbDecoder(IAdsbBlockDecoder* decoder);
    void SetSoundCardDecoders(const DecoderSet& decoders);
    // Hands ring 4 to the front ends.
    void SetAudioRing(CBlockRing* ring);

    // Under the lock: prepares what the mode's row of the mode table names (its front end from the
    // mode's DemodParams and channel offset, the TETRA demodulator, or the ADS-B decoder), releasing
    // its previous set-up first, and sets the mode's step. A channel outside the received band gets
    // no front end (the step then consumes its blocks), and with the sound card a mode that it feeds
    // directly prepares nothing. A mode that demodulates nothing sets the Idle step.
    void SetupMode(RadioMode mode);
    void ReleaseTetra();
    // Releases the TETRA demodulator, the front ends and the ADS-B decoder, step Idle. The AM and FM
    // front ends are kept; their next set-up rebuilds them.
    void ResetAll();

    void StopRunning() { running_.store(false, std::memory_order_relaxed); }
    bool Running() const { return running_.load(std::memory_order_relaxed); }
    DemodStepType StepType() const { return step_.load(std::memory_order_relaxed); }
    void SetAdsbPrint(bool on) { adsbPrint_.store(on, std::memory_order_relaxed); }
    bool AdsbPrint() const { return adsbPrint_.load(std::memory_order_relaxed); }
    // The channel offset of the last set-up.
    ChannelOffset LastOffset() const;
    // The parameter block of the last set-up.
    DemodParams LastParams() const;
    // Whether the FM front end holds a set-up (it outlives mode changes until its next set-up);
    // read while the agent's thread does not run.
    bool FmFrontEndSetUp() const { return fm_.IsSetUp(); }

    // One step of the current step type, under the lock. Public so that tests can drive it.
    void Step();
    // The lock the user interface holds while it copies the ADS-B decoder's results.
    platform::FairMutex& Lock() { return lock_; }

    // A ring-1 block (kBlockValues floats, I and Q interleaved) as kBlockSamples I values and as
    // many Q values, unchanged.
    static void ConvertSplit(const float* block, double* i, double* q);

protected:
    void run() override;

private:
    // Fills params_ and offset_ for the mode; false when the channel lies outside the band.
    bool PrepareParams(RadioMode mode);
    void SetupFrontEnd(const ModeInfo& info);
    void SetupTetra();
    void SetupAdsb();
    void StepSoundCard();
    void StepAdsb();

    IDemodAgentOwner& owner_;
    platform::FairMutex lock_;
    std::atomic<bool> running_{true};
    std::atomic<DemodStepType> step_{DemodStepType::Idle};
    FrontEndKind kind_ = FrontEndKind::None;  // what the current step runs; written with step_
    std::atomic<bool> adsbPrint_{true};
    DemodParams params_;
    ChannelOffset offset_;

    ITetraDemodHolder* tetra_ = nullptr;
    IAdsbBlockDecoder* adsb_ = nullptr;
    DecoderSet soundCardDecoders_;
    CMptFrontEnd mpt_;
    CFskFrontEnd fsk_;
    CPocsagFrontEnd pocsag_;
    CAcarsFrontEnd acars_;
    CAisFrontEnd ais_;
    CAmFrontEnd am_;
    CFmFrontEnd fm_;
    // The front ends in FrontEndKind order; null for the kinds without one (none, TETRA, ADS-B).
    const std::array<CFrontEnd*, kFrontEndKindCount> frontEnds_;

    std::vector<float> raw_;              // one ring-1 block
    std::vector<double> i_, q_;           // its I and Q values
    std::vector<std::int32_t> ints_;      // sound-card samples as integers
};
