#pragma once
// NS_THREAD::CThreadAudio: takes each audio block from ring 4, applies mute, volume and squelch,
// queues it for the sound card and, while the recording switch is on, records it.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/fair_mutex.h"
#include "platform/thread_base.h"
#include "signal/audio/audio_owner.h"
#include "signal/audio/wave_recorder.h"

namespace NS_THREAD {

class CThreadAudio : public CThreadBase {
public:
    static constexpr int kRingFloats = 4096;
    // The longest a pass waits for ring 4, and the pass of a stopped thread (milliseconds).
    static constexpr int kIdleWaitMs = 10;
    static constexpr int kStoppedSleepMs = 20;

    explicit CThreadAudio(IAudioOwner& owner);
    ~CThreadAudio() override;

    // (Re)opens the output stream for the current mode. Takes the thread's lock.
    void OpenOutput();
    // One pass of the loop: pop a block and play (and record) it. Takes the thread's lock.
    void PlayBlock();

    void SetVolume(double v) { volume_.store(v, std::memory_order_relaxed); }
    double Volume() const { return volume_.load(std::memory_order_relaxed); }
    void SetMute(bool on) { mute_.store(on, std::memory_order_relaxed); }
    bool Mute() const { return mute_.load(std::memory_order_relaxed); }
    // Switching recording off finishes the file under the thread's lock.
    void SetRecording(bool on);
    bool Recording() const { return recording_.load(std::memory_order_relaxed); }
    // The recorder's name prefix: the mode's display name.
    void SetRecordPrefix(const char* prefix);

    int State() const { return state_.load(std::memory_order_relaxed); }
    int FramesPerBlock() const { return framesPerBlock_.load(std::memory_order_relaxed); }

    // Output frames per block and rate of a mode; false for the modes that play no audio.
    static bool OutputFormat(RadioMode mode, int& frames, int& rate);
    // The squelch gate: true when a block may pass.
    static bool SquelchPasses(bool squelchOn, double level, int threshold, RadioMode mode);
    // A sample as recorded: x * 16384 truncated toward zero, clipped to 16 bits.
    static std::int16_t ToRecordSample(float x);

protected:
    void Run() override;

private:
    void OpenOutputLocked();

    IAudioOwner& owner_;
    platform::FairMutex lock_;
    std::atomic<int> state_{0};
    std::atomic<int> framesPerBlock_{160};
    std::atomic<double> volume_{0.01};
    std::atomic<bool> mute_{false};
    std::atomic<bool> recording_{false};
    CWaveRecorder recorder_;
    std::vector<float> block_;
    std::vector<std::int16_t> pcm_;
};

}  // namespace NS_THREAD
