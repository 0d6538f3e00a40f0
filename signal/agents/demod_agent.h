#pragma once
// CDemodAgent: the second stage of the signal path. It takes each raw I/Q block from ring 1 and runs
// it through the front end of the current mode, feeding ring 2 (TETRA bits), ring 3 (demodulated
// samples) and ring 4 (audio). Each step runs under the agent's lock; the set-ups, called from the
// user-interface thread, take the same lock and so wait at most one step.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/agent.h"
#include "platform/fair_mutex.h"
#include "signal/agents/demod_owner.h"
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
    static constexpr int kBlockValues = 32768;           // floats per ring-1 block
    static constexpr int kSoundCardValues = 4096;        // real samples at the front of a sound-card block
    static constexpr const char* kAdsbOutputFile = "adsb_out.txt";

    explicit CDemodAgent(IDemodAgentOwner& owner);
    ~CDemodAgent() override;

    // Pluggable pieces: the TETRA holder, the ADS-B decoder, and (for the sound-card source) the
    // decode thread's DMR-family and paging decoders. Each may be null.
    void SetTetraHolder(ITetraDemodHolder* holder);
    void SetAdsbDecoder(IAdsbBlockDecoder* decoder);
    void SetSoundCardDecoders(const DecoderSet& decoders);
    // Hands ring 4 to the front ends that produce audio.
    void SetAudioRing(CBlockRing* ring);

    void SetupTetra();
    void SetupMpt();
    void SetupDmrFamily(int variant);  // 0 DMR, 1 NXDN48, 2 NXDN96, 3 dPMR
    void SetupAcars();
    void SetupAis();
    void SetupNfm();
    void SetupWfm();
    void SetupAm();
    void SetupPocsag();
    void SetupAdsb();
    void ReleaseTetra();
    void ResetAll();

    void StopRunning() { running_.store(false, std::memory_order_relaxed); }
    bool Running() const { return running_.load(std::memory_order_relaxed); }
    DemodStepType StepType() const { return step_.load(std::memory_order_relaxed); }
    void SetAdsbPrint(bool on) { adsbPrint_.store(on, std::memory_order_relaxed); }
    bool AdsbPrint() const { return adsbPrint_.load(std::memory_order_relaxed); }
    // The channel offset of the last set-up.
    ChannelOffset LastOffset() const;
    // Whether the FM front end holds a set-up (it outlives mode changes until its next set-up);
    // read while the agent's thread does not run.
    bool FmFrontEndSetUp() const { return fm_.IsSetUp(); }

    // One step of the current step type, under the lock. Public so that tests can drive it.
    void Step();
    // The lock the user interface holds while it copies the ADS-B decoder's results.
    platform::FairMutex& Lock() { return lock_; }

    // The two conversions of a ring-1 block (kBlockValues floats): the same order as doubles, or
    // I values (16,384) followed by Q values (16,384).
    static void ConvertInterleaved(const float* block, double* out);
    static void ConvertSplit(const float* block, double* out);

protected:
    void run() override;

private:
    void RunInitialSetup();
    // Fills params_ and offset_ for the mode; false when the channel lies outside the band.
    bool PrepareParams(RadioMode mode);
    template <class FrontEnd>
    void SetupFrontEnd(FrontEnd& fe, RadioMode mode, DemodStepType step, bool soundCardBypass, bool decoderRing,
                       bool phaseStep);
    void SetupFm(bool wide, DemodStepType step);
    template <class FrontEnd>
    void ReleaseOne(FrontEnd& fe);

    bool PopRaw(int sleepMsWhenEmpty);
    void StepTetra();
    void StepSplit(DemodStepType step);
    void StepDmrFamily();
    void StepPocsag();
    void StepAdsb();
    void SoundCardToInt32(double scale);

    IDemodAgentOwner& owner_;
    platform::FairMutex lock_;
    std::atomic<bool> running_{true};
    std::atomic<DemodStepType> step_{DemodStepType::Idle};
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

    std::vector<float> raw_;
    std::vector<double> work_;
    std::vector<std::int32_t> ints_;
};
