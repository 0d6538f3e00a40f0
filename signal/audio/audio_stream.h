#pragma once
// CAudio wraps one PortAudio stream (mono float32); CMAudio adds the block queues between the
// program's threads and the PortAudio callbacks: one object plays the demodulated audio, another
// captures the sound-card source.

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

typedef void PaStream;

struct AudioDeviceEntry {
    std::string name;
    int device = -1;  // PortAudio device number
};

class CAudio {
public:
    CAudio() = default;
    CAudio(const CAudio&) = delete;
    CAudio& operator=(const CAudio&) = delete;
    virtual ~CAudio();

    // Opens a mono float32 output stream on device at rate with `frames` frames per buffer.
    // False, with nothing opened, when the device number is not a valid output device.
    bool OpenOutput(int frames, int device, int rate);
    // Opens the mono float32 capture stream at 48,000 Hz, 4,096 frames per buffer, clipping off.
    // Device -1 or an invalid number opens nothing.
    bool OpenInput(int device);
    bool Start();
    void Stop();
    bool IsRunning() const { return running_.load(std::memory_order_relaxed) != 0; }
    bool HasStream() const { return stream_ != nullptr; }
    int SampleRate() const { return sampleRate_; }
    int FramesPerBlock() const { return framesPerBlock_.load(std::memory_order_relaxed); }

    // Every PortAudio device with at least one output (input) channel, with its device number.
    static std::vector<AudioDeviceEntry> ListOutputDevices();
    static std::vector<AudioDeviceEntry> ListInputDevices();

    // The callbacks, called on PortAudio's threads. Return 0 to continue.
    virtual int OnOutput(float* out, unsigned long frames) = 0;
    virtual int OnInput(const float* in, unsigned long frames) = 0;

    static constexpr int kInputRate = 48000;
    static constexpr int kInputFramesPerBuffer = 4096;

protected:
    int Channels() const { return channels_; }

private:
    bool EnsureInitialised();
    void CloseStream();

    PaStream* stream_ = nullptr;
    bool paInitialised_ = false;
    std::atomic<int> running_{0};
    int sampleRate_ = 0;
    int channels_ = 1;
    int framesPerBuffer_ = 0;
    std::atomic<int> framesPerBlock_{0};
    int inputDevice_ = -1;
};

// The plain functions handed to PortAudio; the user data is the CAudio object.
extern "C" int pa_output_callback(const void* input, void* output, unsigned long frames, const void* timeInfo,
                                  unsigned long statusFlags, void* userData);
extern "C" int pa_input_callback(const void* input, void* output, unsigned long frames, const void* timeInfo,
                                 unsigned long statusFlags, void* userData);

class CMAudio : public CAudio {
public:
    // Each queue holds at most this many blocks (about 2.7 s of NFM audio, 5.5 s of captured sound);
    // a producer that runs ahead of its consumer loses its oldest blocks instead of growing the queue.
    static constexpr std::size_t kMaxQueuedBlocks = 64;

    ~CMAudio() override;

    // Queues a copy of n floats for output.
    void Write(const float* samples, std::size_t n);
    // Moves the oldest captured block into buffer (at most capacity floats); 1 when a block was
    // there, 0 when none is queued.
    int ReadInput(float* buffer, std::size_t capacity);
    // Frees every queued output block and stops the stream. Queued input stays.
    void ClearQueue();
    void Close() { ClearQueue(); }

    std::size_t QueuedOutputBlocks() const;
    std::size_t QueuedInputBlocks() const;

    int OnOutput(float* out, unsigned long frames) override;
    int OnInput(const float* in, unsigned long frames) override;

private:
    mutable std::mutex mutex_;
    std::deque<std::vector<float>> output_;
    std::deque<std::vector<float>> input_;
};
