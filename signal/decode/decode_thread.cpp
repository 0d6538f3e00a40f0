/*
 * Moves blocks from the rings into whichever decoder the current work type selects. Run repeats
 * Step until a stop is requested; Step holds the lock for the whole pass, pops a block into a
 * member buffer, scales it there and calls the decoder. Setters take the same lock, so work type
 * and decoders change only between passes. The buffers are reused by each pass and therefore
 * belong to the thread running Step.
 */
#include "signal/decode/decode_thread.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "signal/core/block_ring.h"

namespace NS_THREAD {
namespace {
// Ring-3 scalings per decoder.
constexpr double kMptScale = 1.0 / 256.0;
// These factors set the level each decoder receives: a sample of 0.5 becomes 65,536 for DMR but
// 8,192 for dPMR.
constexpr double kDmrScale = 32768.0 * 4.0;   // DMR and NXDN48
constexpr double kNarrowScale = 16384.0;      // NXDN96 and dPMR
constexpr double kAcarsScale = 4.0;
constexpr double kPocsagScale = 64.0;
}  // namespace

// samples_ holds 262,144 / 8 = 32,768 doubles, exactly the ACARS block, the largest count popped
// into it.
CThreadDecod::CThreadDecod(CBlockRing& ring2, CBlockRing& ring3)
    : ring2_(ring2),
      ring3_(ring3),
      bits_(kTetraBitsSlotBytes),
      samples_(kDemodSlotBytes / sizeof(double)),
      ints_(kFskSamples) {}

// The thread has to be finished here, because the lock and buffers that Run uses are destroyed as
// soon as this body ends.
CThreadDecod::~CThreadDecod() {
    Destroy();
    WaitForLateThread();
}

// Once this returns, no pass is still using the previous pointers. The decoders are not owned here
// and must outlive their use.
void CThreadDecod::SetDecoders(const DecoderSet& decoders) {
    std::lock_guard<platform::FairMutex> guard(lock_);
    decoders_ = decoders;
}

// The atomic alone would let WorkType read without the lock; taking the lock as well means that a
// pass under the old work type has ended when this returns.
void CThreadDecod::SetWork(DecodeWorkType w) {
    std::lock_guard<platform::FairMutex> guard(lock_);
    work_.store(w, std::memory_order_relaxed);
}

// Configuration and work type change under one lock, so no pass can run NXDN48 samples through a
// decoder still set for NXDN96.
void CThreadDecod::StartNxdn48() {
    std::lock_guard<platform::FairMutex> guard(lock_);
    if (decoders_.nxdnConfig) decoders_.nxdnConfig->ConfigureNxdn(true);
    work_.store(DecodeWorkType::Nxdn48, std::memory_order_relaxed);
}

void CThreadDecod::StartNxdn96() {
    std::lock_guard<platform::FairMutex> guard(lock_);
    if (decoders_.nxdnConfig) decoders_.nxdnConfig->ConfigureNxdn(false);
    work_.store(DecodeWorkType::Nxdn96, std::memory_order_relaxed);
}

std::int32_t CThreadDecod::ToFskSample(double x, double scale) {
    const double v = std::trunc(x * scale);
    // Only NaN differs from itself. It and out-of-range values are handled before the cast, which
    // would be undefined for them; 0.3 at scale 16,384 gives 4,915.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

void CThreadDecod::Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void CThreadDecod::StepTetra() {
    if (!ring2_.PopBlock(bits_.data(), kTetraBitsPerBlock, kPopWaitMs)) return;
    // Tested after the pop so that ring 2 keeps draining and its writer does not have to wait for
    // space.
    if (!decoders_.tetra) return;
    // One block becomes 64 calls of 64 bits, in order.
    for (int i = 0; i < kTetraBitsPerBlock; i += kTetraBitsPerCall) decoders_.tetra->BurstSyncIn(bits_.data() + i, kTetraBitsPerCall);
}

void CThreadDecod::StepDoubles(int count, double scale, ISampleInput* target) {
    // Takes only the first count values of the slot; the pop discards the rest. With 4,096 samples
    // that is 32,768 of 262,144 bytes.
    if (!ring3_.PopBlock(samples_.data(), static_cast<std::size_t>(count) * sizeof(double), kPopWaitMs)) {
        Sleep(2);
        return;
    }
    if (!target) return;
    for (int i = 0; i < count; ++i) samples_[static_cast<std::size_t>(i)] *= scale;
    target->ProcessSamples(samples_.data(), count);
}

void CThreadDecod::StepFsk(double scale, IFskSampleInput* target) {
    if (!ring3_.PopBlock(samples_.data(), kFskSamples * sizeof(double), kPopWaitMs)) {
        Sleep(2);
        return;
    }
    if (!target) return;
    for (int i = 0; i < kFskSamples; ++i) ints_[static_cast<std::size_t>(i)] = ToFskSample(samples_[static_cast<std::size_t>(i)], scale);
    target->AppendAndProcess(ints_.data(), kFskSamples);
}

void CThreadDecod::StepAcars() {
    if (!ring3_.PopBlock(samples_.data(), kAcarsSamples * sizeof(double), kPopWaitMs)) {
        Sleep(2);
        return;
    }
    if (!decoders_.acars) return;
    for (int i = 0; i < kAcarsSamples; ++i) samples_[static_cast<std::size_t>(i)] *= kAcarsScale;
    // The whole slot is scaled first, then passed on as 32 consecutive chunks.
    for (int i = 0; i < kAcarsSamples; i += kAcarsChunk) decoders_.acars->DemodulateBlock(samples_.data() + i, kAcarsChunk);
}

void CThreadDecod::Step() {
    std::lock_guard<platform::FairMutex> guard(lock_);
    switch (WorkType()) {
        // The lock stays held during this sleep, so a setter can wait about 20 ms here.
        case DecodeWorkType::Idle: Sleep(20); break;
        case DecodeWorkType::Tetra: StepTetra(); break;
        case DecodeWorkType::Mpt1327: StepDoubles(kMptSamples, kMptScale, decoders_.mpt); break;
        case DecodeWorkType::Dmr: StepFsk(kDmrScale, decoders_.dmr); break;
        // Both NXDN modes feed the same decoder object and differ in scale and in the
        // configuration made at the start.
        case DecodeWorkType::Nxdn48: StepFsk(kDmrScale, decoders_.nxdn); break;
        case DecodeWorkType::Nxdn96: StepFsk(kNarrowScale, decoders_.nxdn); break;
        case DecodeWorkType::Dpmr: StepFsk(kNarrowScale, decoders_.dpmr); break;
        case DecodeWorkType::Acars: StepAcars(); break;
        // Reads no ring, so the sleep alone sets the pace of the output.
        case DecodeWorkType::Stanag4285:
            Sleep(10);
            if (decoders_.stanag) {
                decoders_.stanag->AppendRandomText();
                decoders_.stanag->AddRandomPoints();
            }
            break;
        case DecodeWorkType::Pocsag: StepDoubles(kPocsagSamples, kPocsagScale, decoders_.paging); break;
    }
}

void CThreadDecod::Run() {
    while (!KillRequested()) Step();
}

}  // namespace NS_THREAD
