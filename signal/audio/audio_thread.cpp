/*
 * Plays demodulated audio on a thread of its own: Run opens the output, then each pass takes one
 * block from ring 4 through mute, volume and squelch to the output queue and, when switched on, to
 * the recorder. Opening the output, playing a block and finishing a recording share one lock, so
 * none of them overlaps another. Volume, mute and the recording switch are atomics that can change
 * without it.
 */
#include "signal/audio/audio_thread.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/sleep.h"
#include "signal/audio/audio_stream.h"
#include "signal/core/block_ring.h"
#include "signal/core/mode_table.h"

namespace NS_THREAD {

CThreadAudio::CThreadAudio(IAudioOwner& owner) : owner_(owner), block_(kRingFloats), pcm_(32768) {}

// The thread has to end here, while the lock, the buffers and the Run override it uses still
// exist.
CThreadAudio::~CThreadAudio() {
    Destroy();
    WaitForLateThread();
}

bool CThreadAudio::OutputFormat(RadioMode mode, int& frames, int& rate) {
    switch (mode) {
        case RadioMode::Am:
        case RadioMode::Acars: frames = 1024; rate = 16000; return true;
        case RadioMode::Nfm:
        case RadioMode::Wfm: frames = 4096; rate = 96000; return true;
        case RadioMode::Tetra: frames = 480; rate = 8000; return true;
        case RadioMode::Mpt1327: frames = 4096; rate = 12000; return true;
        case RadioMode::Dmr:
        case RadioMode::Nxdn48:
        case RadioMode::Nxdn96:
        case RadioMode::Dpmr: frames = 160; rate = 8000; return true;
        case RadioMode::Pocsag: frames = 4096; rate = 48000; return true;
        default: return false;
    }
}

// The negated less-than lets a level equal to the threshold pass, and NaN too. With squelch on at
// -40 dB, a level of -50 dB stops an NFM block but not a TETRA block, whose mode is not gated.
bool CThreadAudio::SquelchPasses(bool squelchOn, double level, int threshold, RadioMode mode) {
    const bool gated = mode == RadioMode::Am || mode == RadioMode::Nfm || mode == RadioMode::Wfm;
    return !squelchOn || !(level < threshold) || !gated;
}

// 0.5 gives 8192; 2.0 gives 32768 and is clipped to 32767. NaN is caught first because converting
// it to an integer is undefined.
std::int16_t CThreadAudio::ToRecordSample(float x) {
    const double v = std::trunc(static_cast<double>(x) * 16384.0);
    if (!(v == v)) return 0;  // NaN
    if (v >= std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (v <= std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(v);
}

void CThreadAudio::SetRecordPrefix(const char* prefix) {
    std::lock_guard<platform::FairMutex> guard(lock_);
    recorder_.SetNamePrefix(prefix ? prefix : "");
}

void CThreadAudio::SetRecording(bool on) {
    // The flag goes off before the lock is taken: a pass under way completes its append first, and
    // a later pass sees the flag off, so nothing starts a new recording after Finish.
    recording_.store(on, std::memory_order_relaxed);
    if (!on) {
        std::lock_guard<platform::FairMutex> guard(lock_);
        recorder_.Finish();
    }
}

void CThreadAudio::OpenOutput() {
    std::lock_guard<platform::FairMutex> guard(lock_);
    OpenOutputLocked();
}

void CThreadAudio::OpenOutputLocked() {
    CMAudio& out = owner_.AudioOutput();
    if (out.IsRunning()) out.Close();
    int frames = 0, rate = 0;
    // For a mode without audio the frame count keeps its earlier value.
    if (OutputFormat(owner_.CurrentMode(), frames, rate)) {
        out.OpenOutput(frames, owner_.OutputDevice(), rate);
        framesPerBlock_ = frames;
    }
    // Modes without audio restart whatever stream the object already has (it plays silence).
    out.Start();
    state_ = 1;
}

void CThreadAudio::PlayBlock() {
    std::unique_lock<platform::FairMutex> guard(lock_);
    // Waiting on the ring instead of sleeping after an empty pop: a block is played as soon as it
    // arrives, and an empty ring still costs at most this wait per pass.
    if (!owner_.AudioRing().PopBlock(block_.data(), block_.size() * sizeof(float), kIdleWaitMs)) return;
    if (Mute()) {
        // A muted block is dropped; the pause keeps the ring from being drained faster than it plays.
        guard.unlock();
        // The lock is already released, so other callers need not wait through the pause.
        platform::SleepMs(kIdleWaitMs);
        return;
    }
    const int frames = FramesPerBlock();
    const float volume = static_cast<float>(Volume());
    for (int i = 0; i < frames; ++i) block_[static_cast<std::size_t>(i)] *= volume;
    const RadioMode mode = owner_.CurrentMode();
    // Returning here skips the recorder too, so squelched stretches are left out of the file
    // rather than stored as silence.
    if (!SquelchPasses(owner_.SquelchOn(), owner_.SquelchLevel(), owner_.SquelchThreshold(), mode)) return;
    owner_.AudioOutput().Write(block_.data(), static_cast<std::size_t>(frames));
    if (Recording()) {
        for (int i = 0; i < frames; ++i) pcm_[static_cast<std::size_t>(i)] = ToRecordSample(block_[static_cast<std::size_t>(i)]);
        recorder_.AppendSamples(pcm_.data(), frames, GetModeAudioRate(mode));
    }
}

void CThreadAudio::Run() {
    {
        std::lock_guard<platform::FairMutex> guard(lock_);
        recorder_.Finish();
    }
    OpenOutput();
    while (!KillRequested()) {
        if (State() == 0)
            platform::SleepMs(kStoppedSleepMs);
        else
            PlayBlock();
    }
    std::lock_guard<platform::FairMutex> guard(lock_);
    recorder_.Finish();
}

}  // namespace NS_THREAD
