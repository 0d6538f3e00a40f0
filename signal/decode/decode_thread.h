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
#include "signal/decode/decoder_inputs.h"

class CBlockRing;

namespace NS_THREAD {

class CThreadDecod : public CThreadBase {
public:
    static constexpr int kTetraBitsPerBlock = 4096;
    static constexpr int kTetraBitsPerCall = 64;
    static constexpr int kMptSamples = 4096;
    static constexpr int kPocsagSamples = 4096;
    static constexpr int kFskSamples = 16384;
    static constexpr int kAcarsSamples = 32768;
    static constexpr int kAcarsChunk = 1024;
    static constexpr int kPopWaitMs = 5;

    // ring2: TETRA bits; ring3: demodulated samples.
    CThreadDecod(CBlockRing& ring2, CBlockRing& ring3);
    ~CThreadDecod() override;

    // Hands over the decoders; called once before the thread first runs (and again when a decoder
    // is replaced), under the lock.
    void SetDecoders(const DecoderSet& decoders);

    void StartTetra() { SetWork(DecodeWorkType::Tetra); }
    void StartMpt() { SetWork(DecodeWorkType::Mpt1327); }
    void StartDmr() { SetWork(DecodeWorkType::Dmr); }
    void StartAcars() { SetWork(DecodeWorkType::Acars); }
    void StartStanag4285() { SetWork(DecodeWorkType::Stanag4285); }
    void StartPocsag() { SetWork(DecodeWorkType::Pocsag); }
    void StartNxdn48();
    void StartNxdn96();
    void StartDpmr() { SetWork(DecodeWorkType::Dpmr); }
    void StopWork() { SetWork(DecodeWorkType::Idle); }
    DecodeWorkType WorkType() const { return work_.load(std::memory_order_relaxed); }

    // One pass of the loop, under the lock. Public so that tests can run a pass without a thread.
    void Step();

    // The lock that the user interface holds while it copies this thread's decoders' results.
    platform::FairMutex& Lock() { return lock_; }

    // The integer a ring-3 sample becomes for the four-level FSK decoders: x * scale truncated
    // toward zero, clipped to the int32 range.
    static std::int32_t ToFskSample(double x, double scale);

protected:
    void Run() override;

private:
    void SetWork(DecodeWorkType w);
    void StepTetra();
    void StepDoubles(int count, double scale, ISampleInput* target);
    void StepFsk(double scale, IFskSampleInput* target);
    void StepAcars();
    static void Sleep(int ms);

    CBlockRing& ring2_;
    CBlockRing& ring3_;
    platform::FairMutex lock_;
    std::atomic<DecodeWorkType> work_{DecodeWorkType::Idle};
    DecoderSet decoders_;
    std::vector<std::uint8_t> bits_;
    std::vector<double> samples_;
    std::vector<std::int32_t> ints_;
};

}  // namespace NS_THREAD
