/*
 * Moves mono float audio between PortAudio streams and two queues of blocks. CAudio owns at most
 * one stream, which must be opened before Start. PortAudio calls the trampolines from its own
 * context, and these pass each buffer to the object's OnOutput or OnInput. CMAudio plays one
 * queued block per output callback and stores one per input callback, with a single mutex guarding
 * both queues against Write, ReadInput and the other callers.
 */
#include "signal/audio/audio_stream.h"

#include <portaudio.h>

#include <algorithm>
#include <cstring>

extern "C" int pa_output_callback(const void*, void* output, unsigned long frames, const void*, unsigned long,
                                  void* userData) {
    if (!userData) return 0;
    return static_cast<CAudio*>(userData)->OnOutput(static_cast<float*>(output), frames);
}

extern "C" int pa_input_callback(const void* input, void*, unsigned long frames, const void*, unsigned long,
                                 void* userData) {
    if (!userData || !input) return 0;
    return static_cast<CAudio*>(userData)->OnInput(static_cast<const float*>(input), frames);
}

namespace {
// Has the exact signature PortAudio expects and passes the call to the C function, whose
// parameters avoid PortAudio's own types.
int OutputTrampoline(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo* t,
                     PaStreamCallbackFlags flags, void* user) {
    return pa_output_callback(in, out, frames, t, flags, user);
}
int InputTrampoline(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo* t,
                    PaStreamCallbackFlags flags, void* user) {
    return pa_input_callback(in, out, frames, t, flags, user);
}

// PortAudio counts initialisations, so this pair does not shut the library down for a CAudio that
// is using it. Each entry keeps the device number, because skipped devices shift the list: if
// device 0 has inputs only, the first output entry may carry number 1.
std::vector<AudioDeviceEntry> ListDevices(bool output) {
    std::vector<AudioDeviceEntry> list;
    if (Pa_Initialize() != paNoError) return list;
    const int n = Pa_GetDeviceCount();
    for (int i = 0; i < n; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info) continue;
        const int channels = output ? info->maxOutputChannels : info->maxInputChannels;
        if (channels > 0) list.push_back({info->name ? info->name : "", i});
    }
    Pa_Terminate();
    return list;
}
}  // namespace

// The stream must be closed before the library is terminated. Pa_Terminate runs only to balance a
// successful Pa_Initialize of this object.
CAudio::~CAudio() {
    CloseStream();
    if (paInitialised_) Pa_Terminate();
}

bool CAudio::EnsureInitialised() {
    // After a failure the flag stays false, so the next open tries again.
    if (!paInitialised_) paInitialised_ = Pa_Initialize() == paNoError;
    return paInitialised_;
}

void CAudio::CloseStream() {
    if (stream_) {
        Pa_CloseStream(stream_);
        stream_ = nullptr;
    }
    running_ = 0;
}

bool CAudio::OpenOutput(int frames, int device, int rate) {
    if (!EnsureInitialised()) return false;
    // Checked before CloseStream, so a bad argument leaves the current stream untouched. If
    // Pa_OpenStream fails later, the old stream is already gone. An error from Pa_GetDeviceCount
    // is negative and rejects every device.
    if (device < 0 || device >= Pa_GetDeviceCount() || frames <= 0 || rate <= 0) return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info || info->maxOutputChannels < 1) return false;
    CloseStream();
    PaStreamParameters p{};
    p.device = device;
    p.channelCount = 1;
    p.sampleFormat = paFloat32;
    p.suggestedLatency = info->defaultLowOutputLatency;
    p.hostApiSpecificStreamInfo = nullptr;
    PaStream* s = nullptr;
    if (Pa_OpenStream(&s, nullptr, &p, rate, static_cast<unsigned long>(frames), paNoFlag, OutputTrampoline, this) !=
        paNoError)
        return false;
    stream_ = s;
    sampleRate_ = rate;
    framesPerBuffer_ = frames;
    channels_ = 1;
    framesPerBlock_ = frames * channels_;
    return true;
}

// Follows the order of OpenOutput, but rate and buffer size are constants of the class. paClipOff
// turns off PortAudio's clipping of out-of-range samples.
bool CAudio::OpenInput(int device) {
    if (!EnsureInitialised()) return false;
    if (device < 0 || device >= Pa_GetDeviceCount()) return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info || info->maxInputChannels < 1) return false;
    CloseStream();
    PaStreamParameters p{};
    p.device = device;
    p.channelCount = 1;
    p.sampleFormat = paFloat32;
    p.suggestedLatency = info->defaultLowInputLatency;
    PaStream* s = nullptr;
    if (Pa_OpenStream(&s, &p, nullptr, kInputRate, kInputFramesPerBuffer, paClipOff, InputTrampoline, this) != paNoError)
        return false;
    stream_ = s;
    sampleRate_ = kInputRate;
    framesPerBuffer_ = kInputFramesPerBuffer;
    channels_ = 1;
    framesPerBlock_ = kInputFramesPerBuffer;
    inputDevice_ = device;
    return true;
}

bool CAudio::Start() {
    if (!stream_) return false;
    // Pa_StartStream returns an error for a stream that is not stopped, so an active one is
    // reported as started.
    if (Pa_IsStreamActive(stream_) == 1) {
        running_ = 1;
        return true;
    }
    const bool ok = Pa_StartStream(stream_) == paNoError;
    if (ok) running_ = 1;
    return ok;
}

void CAudio::Stop() {
    // Pa_StopStream lets buffers already handed over finish playing. The stream stays open, so
    // Start can resume it.
    if (stream_ && Pa_IsStreamStopped(stream_) == 0) Pa_StopStream(stream_);
    running_ = 0;
}

std::vector<AudioDeviceEntry> CAudio::ListOutputDevices() { return ListDevices(true); }
std::vector<AudioDeviceEntry> CAudio::ListInputDevices() { return ListDevices(false); }

CMAudio::~CMAudio() {
    // Stop the callbacks before the queues go away.
    Stop();
}

void CMAudio::Write(const float* samples, std::size_t n) {
    // Copied before locking, so the audio callback never waits for the copy. When the queue is
    // full the oldest block is dropped, which bounds the delay.
    std::vector<float> block(samples, samples + n);
    std::lock_guard<std::mutex> lock(mutex_);
    if (output_.size() >= kMaxQueuedBlocks) output_.pop_front();
    output_.push_back(std::move(block));
}

// Returns 0 and leaves the buffer alone when nothing is queued. Otherwise one block is used up:
// with a capacity of 160, a block of 100 is followed by 60 zeros, and a block of 200 loses its
// last 40 samples.
int CMAudio::ReadInput(float* buffer, std::size_t capacity) {
    std::vector<float> block;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (input_.empty()) return 0;
        block = std::move(input_.front());
        input_.pop_front();
    }
    const std::size_t n = std::min(capacity, block.size());
    std::copy_n(block.begin(), n, buffer);
    if (n < capacity) std::fill(buffer + n, buffer + capacity, 0.0f);
    return 1;
}

// The lock is released before Stop, because Pa_StopStream waits for a running callback and that
// callback needs the same mutex. Captured input stays queued.
void CMAudio::ClearQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        output_.clear();
    }
    Stop();
}

std::size_t CMAudio::QueuedOutputBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_.size();
}

std::size_t CMAudio::QueuedInputBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return input_.size();
}

// Each call uses up one whole block, so the tail of a block longer than the device buffer is lost.
// For 512 wanted samples and a block of 400, the last 112 are zeros.
int CMAudio::OnOutput(float* out, unsigned long frames) {
    const std::size_t want = static_cast<std::size_t>(frames) * static_cast<std::size_t>(Channels());
    std::vector<float> block;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!output_.empty()) {
            block.swap(output_.front());
            output_.pop_front();
        }
    }
    // Copy at most what both the block and the device buffer hold; the rest is silence.
    const std::size_t n = std::min(want, block.size());
    if (n > 0) std::memcpy(out, block.data(), n * sizeof(float));
    if (n < want) std::memset(out + n, 0, (want - n) * sizeof(float));
    // Zero is paContinue: an empty queue gives silence and does not end the stream.
    return 0;
}

int CMAudio::OnInput(const float* in, unsigned long frames) {
    // PortAudio's buffer is valid only during the callback, so the samples must be copied.
    std::vector<float> block(in, in + static_cast<std::size_t>(frames) * static_cast<std::size_t>(Channels()));
    std::lock_guard<std::mutex> lock(mutex_);
    if (input_.size() >= kMaxQueuedBlocks) input_.pop_front();
    input_.push_back(std::move(block));
    return 0;
}
