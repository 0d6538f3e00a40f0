#pragma once
// NS_THREAD::CThreadDecod: the worker thread that runs the mode decoders. Each pass takes one block
// from ring 2 (TETRA bits) or ring 3 (demodulated samples), scales it for the decoder of the current
// work type and calls that decoder, all under the thread's lock so that a setter waits at most one pass.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/fair_mutex.h"
#include "platform/thread_base.h"
#include "signal/core/radio_types.h"
#include "signal/decode/decode_work.h"
#include "signal/decode/decoder_inputs.h"

class CBlockRing;

namespace NS_THREAD {

class CThreadDecod : public CThreadBase {
public:
    static constexpr int kTetraBitsPerCall = 64;
    static constexpr int kAcarsChunk = 1024;
    // How long a pass waits for its block (ms). A ring-3 pass waits kRing3ExtraWaitMs longer, the
    // pause the decoders' passes keep between looks at an empty ring.
    static constexpr int kPopWaitMs = 5;
    static constexpr int kRing3ExtraWaitMs = 2;
    static constexpr int kIdleSleepMs = 20;
    static constexpr int kPlaceholderSleepMs = 10;

    // ring2: TETRA bits; ring3: demodulated samples.
    CThreadDecod(CBlockRing& ring2, CBlockRing& ring3);
    ~CThreadDecod() override;

    // Hands over the decoders; called once before the thread first runs (and again when a decoder
    // is replaced), under the lock.
    void SetDecoders(const DecoderSet& decoders);

    // Under the lock: the work type of the mode, with its decoder's ring and block length from the
    // mode table; NXDN48 and NXDN96 also set the NXDN decoder's frame search. A mode without decode
    // work sets Idle.
    void StartWork(RadioMode mode);
    void StopWork();
    DecodeWorkType WorkType() const { return work_.load(std::memory_order_relaxed); }

    // One pass of the loop, under the lock. Public so that tests can run a pass without a thread.
    void Step();

    // The lock that the user interface holds while it copies this thread's decoders' results.
    platform::FairMutex& Lock() { return lock_; }

protected:
    void Run() override;

private:
    void StepTetra();
    void StepRing3(const DecodeWorkInfo& work);

    CBlockRing& ring2_;
    CBlockRing& ring3_;
    platform::FairMutex lock_;
    std::atomic<DecodeWorkType> work_{DecodeWorkType::Idle};
    int values_ = 0;  // values per block of the current work type
    DecoderSet decoders_;
    std::vector<std::uint8_t> bits_;
    std::vector<double> samples_;
    std::vector<std::int32_t> ints_;
};

}  // namespace NS_THREAD
