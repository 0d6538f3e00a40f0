/*
 * Feeds blocks from ring 2 or ring 3 to the decoder of the current mode, converting the samples to
 * the form that decoder takes. StartWork chooses the work and the block length, SetDecoders
 * supplies the targets, and Step looks both up again on each pass of the thread's loop. One lock
 * covers a whole step, so these settings change only between blocks.
 */
#include "signal/decode/decode_thread.h"

#include <algorithm>
#include <mutex>

#include "platform/sleep.h"
#include "signal/core/block_ring.h"
#include "signal/core/mode_table.h"
#include "signal/dsp/int32_sample.h"

namespace NS_THREAD {
namespace {
constexpr int kRing3Values = static_cast<int>(kDemodSlotBytes / sizeof(double));
constexpr int kRing2Values = static_cast<int>(kTetraBitsSlotBytes);
}  // namespace

CThreadDecod::CThreadDecod(CBlockRing& ring2, CBlockRing& ring3)
    : ring2_(ring2), ring3_(ring3), bits_(kRing2Values), samples_(kRing3Values), ints_(kRing3Values) {}

CThreadDecod::~CThreadDecod() {
    // The thread is ended here, before the members go, because a step still running would use the
    // buffers and the lock.
    Destroy();
    WaitForLateThread();
}

void CThreadDecod::SetDecoders(const DecoderSet& decoders) {
    std::lock_guard<platform::FairMutex> guard(lock_);
    decoders_ = decoders;
}

void CThreadDecod::StartWork(RadioMode mode) {
    const ModeInfo& info = GetModeInfo(mode);
    const DecodeWorkInfo& work = GetDecodeWorkInfo(info.decodeWork);
    std::lock_guard<platform::FairMutex> guard(lock_);
    if (work.nxdn != NxdnSearch::Unchanged && decoders_.nxdnConfig)
        decoders_.nxdnConfig->ConfigureNxdn(work.nxdn == NxdnSearch::Nxdn48);
    const int capacity = info.decoderRing == DecoderRing::TetraBits ? kRing2Values : kRing3Values;
    // The clamp keeps a pop inside the buffers: ring 3 slots hold 262,144 / 8 = 32,768 doubles, of
    // which DMR reads 16,384.
    values_ = std::clamp(info.decoderValues, 0, capacity);
    work_.store(info.decodeWork, std::memory_order_relaxed);
}

void CThreadDecod::StopWork() {
    // Taking the lock waits out a step in progress, so no decoder call for the old work is still
    // running on return.
    std::lock_guard<platform::FairMutex> guard(lock_);
    work_.store(DecodeWorkType::Idle, std::memory_order_relaxed);
}

void CThreadDecod::StepTetra() {
    // Popping comes before the decoder test, so the ring keeps draining when no decoder is set.
    if (!ring2_.PopBlock(bits_.data(), static_cast<std::size_t>(values_), kPopWaitMs)) return;
    if (!decoders_.tetra) return;
    for (int i = 0; i + kTetraBitsPerCall <= values_; i += kTetraBitsPerCall)
        decoders_.tetra->BurstSyncIn(bits_.data() + i, kTetraBitsPerCall);
}

void CThreadDecod::StepRing3(const DecodeWorkInfo& work) {
    if (!ring3_.PopBlock(samples_.data(), static_cast<std::size_t>(values_) * sizeof(double),
                         kPopWaitMs + kRing3ExtraWaitMs))
        return;
    double* x = samples_.data();
    switch (work.feed) {
        case DecodeFeed::Samples: {
            // The table row holds a pointer to member that picks the DecoderSet entry, so one case
            // can serve several decoders.
            ISampleInput* target = decoders_.*work.samples;
            if (!target) return;
            // Scaling in place does no harm, since the next successful pop overwrites these
            // values.
            for (int i = 0; i < values_; ++i) x[i] *= work.scale;
            target->ProcessSamples(x, values_);
            break;
        }
        case DecodeFeed::FskSamples: {
            IFskSampleInput* target = decoders_.*work.fsk;
            if (!target) return;
            for (int i = 0; i < values_; ++i) ints_[static_cast<std::size_t>(i)] = TruncToInt32(x[i] * work.scale);
            target->AppendAndProcess(ints_.data(), values_);
            break;
        }
        case DecodeFeed::AcarsChunks:
            if (!decoders_.acars) return;
            for (int i = 0; i < values_; ++i) x[i] *= work.scale;
            // Only whole chunks are passed on; a remainder shorter than kAcarsChunk is dropped.
            for (int i = 0; i + kAcarsChunk <= values_; i += kAcarsChunk) decoders_.acars->DemodulateBlock(x + i, kAcarsChunk);
            break;
        default: break;
    }
}

void CThreadDecod::Step() {
    // Held through the ring wait, the sleeps and the decoder calls, so a caller changing the work
    // may block for a full step.
    std::lock_guard<platform::FairMutex> guard(lock_);
    const DecodeWorkInfo& work = GetDecodeWorkInfo(WorkType());
    switch (work.feed) {
        case DecodeFeed::Nothing: platform::SleepMs(kIdleSleepMs); break;
        case DecodeFeed::TetraBits: StepTetra(); break;
        case DecodeFeed::Placeholder:
            platform::SleepMs(kPlaceholderSleepMs);
            if (decoders_.stanag) {
                decoders_.stanag->AppendRandomText();
                decoders_.stanag->AddRandomPoints();
            }
            break;
        default: StepRing3(work); break;
    }
}

// A kill request is seen only between steps, so the thread ends after the current wait and
// decoding finish.
void CThreadDecod::Run() {
    while (!KillRequested()) Step();
}

}  // namespace NS_THREAD
