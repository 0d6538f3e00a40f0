#pragma once
// Recording fakes of what the stream agent talks to: the dialog (owner), the spectrum thread, the
// time graph and an RTL-SDR device.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "signal/core/block_ring.h"
#include "signal/sources/rtl_device.h"
#include "signal/sources/stream_owner.h"

// Blocks may arrive from another thread, so a test that reads blocks directly while the agent runs
// must hold the mutex, as Count() does.
class RecordingSpectrum : public ISpectrumInput {
public:
    void PutSamples(const float* block, std::size_t count) override {
        std::lock_guard<std::mutex> g(mutex);
        // The samples are copied, so the caller may reuse its buffer after the call. count is in
        // floats, not bytes.
        blocks.emplace_back(block, block + count);
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> g(mutex);
        return blocks.size();
    }
    std::mutex mutex;
    std::vector<std::vector<float>> blocks;
};

// The -1 start values mean "never set", so a test can tell a missing call from a call with 0.
class RecordingTimePreview : public ITimePreview {
public:
    void SetPointCount(int count, bool reset) override { pointCount = count, pointReset = reset; }
    void SetData(const double* p, int first, int count) override {
        dataFirst = first;
        // The new points replace the old ones. first is only recorded and does not shift the read
        // from p.
        points.assign(p, p + count);
    }
    void SetYRange(double low, double high) override { yLow = low, yHigh = high; }
    // Reading the request clears it: the first call gives true, later ones false until the test
    // sets repaintRequested again.
    bool TakeRepaintRequest() override { return std::exchange(repaintRequested, false); }
    void Invalidate() override { ++invalidations; }
    void SetPosition(double f) override { position.store(f); }

    int pointCount = -1;
    bool pointReset = false;
    int dataFirst = -1;
    std::vector<double> points;
    double yLow = 0, yHigh = 0;
    bool repaintRequested = true;
    int invalidations = 0;
    std::atomic<double> position{-1.0};
};

class FakeOwner : public IStreamAgentOwner {
public:
    FakeOwner() : ring(kRawIqSlotBytes) {}

    RadioMode CurrentMode() const override { return mode.load(); }
    SourceType CurrentSource() const override { return source.load(); }
    bool SourceOpen() const override { return open.load(); }
    double WorkingSampleRate() const override { return rate.load(); }
    void SetWorkingSampleRate(double hz) override { rate.store(hz); }
    std::string FilePath() const override { return path; }
    int SoundInputDevice() const override { return soundDevice; }
    std::string ReceiverAddress() const override { return receiverAddress; }
    CBlockRing& RawRing() override { return ring; }
    ISpectrumInput* SpectrumInput() override { return spectrumOn ? &spectrum : nullptr; }
    ITimePreview& TimePreview() override { return preview; }
    void SetTunerGainTable(const int* gains, int count, int position) override {
        gainTable.assign(gains, gains + kTunerGainSlots);
        gainCount = count;
        gainPosition = position;
    }
    void SetFileInfoText(FileInfoField field, const std::string& text) override {
        info[static_cast<int>(field) - static_cast<int>(FileInfoField::Rate)] = text;
        infoHistory.push_back(text);
    }
    void ShowMessage(const std::string& text) override {
        if (onMessage) onMessage();
        messages.push_back(text);
    }

    // Pops one ring-1 block (32,768 floats); false when the ring is empty.
    bool PopBlock(std::vector<float>& out, int waitMs = 0) {
        // The buffer is cleared first, so after a failed pop it holds zeros and not the previous
        // block.
        out.assign(32768, 0.0f);
        return ring.PopBlock(out.data(), out.size() * sizeof(float), waitMs);
    }

    std::atomic<RadioMode> mode{RadioMode::Nfm};
    std::atomic<SourceType> source{SourceType::None};
    std::atomic<bool> open{false};
    std::atomic<double> rate{1024000.0};
    std::string path;
    int soundDevice = -1;
    std::string receiverAddress = "127.0.0.1";
    CBlockRing ring;
    bool spectrumOn = true;
    RecordingSpectrum spectrum;
    RecordingTimePreview preview;
    std::vector<int> gainTable;
    int gainCount = -1;
    int gainPosition = -1;
    std::string info[3];
    std::vector<std::string> infoHistory;
    std::vector<std::string> messages;
    std::function<void()> onMessage;
};

// An RTL-SDR device whose reads come from a script: each read takes the next entry (bytes, or a
// failure code, or a short count), and repeats the last entry once the script is used up.
class FakeRtlDevice : public IRtlDevice {
public:
    struct Read {
        std::vector<std::uint8_t> bytes;  // what the read delivers
        int result = 0;                   // the return code
    };

    int DeviceCount() override { return Log("count"), deviceCount; }
    bool Open(std::uint32_t index) override {
        Log("open " + std::to_string(index));
        // An index beyond the end of openable counts as not openable.
        if (openable.size() > index && openable[index]) isOpen = true;
        return isOpen;
    }
    bool IsOpen() const override { return isOpen; }
    void Close() override {
        // Only a close that ends an open state is logged, so a repeated Close leaves no second
        // entry.
        if (isOpen) Log("close");
        isOpen = false;
    }
    int GetXtalFreq(std::uint32_t& a, std::uint32_t& b) override { return Log("xtal"), a = b = 28800000, 0; }
    std::uint32_t GetSampleRate() override { return Log("get rate"), rate; }
    int ResetBuffer() override { return Log("reset"), 0; }
    int SetSampleRate(std::uint32_t hz) override { return Log("rate " + std::to_string(hz)), rate = hz, 0; }
    int GetTunerGains(int* out, int capacity) override {
        Log("gains");
        int n = 0;
        // Stops at the smaller of the two sizes: with the default gains and a capacity of 3, it
        // delivers 0, 90, 140 and returns 3.
        for (; n < capacity && n < static_cast<int>(gains.size()); ++n) out[n] = gains[static_cast<std::size_t>(n)];
        return n;
    }
    int SetTunerGainMode(int manual) override { return Log("gain mode " + std::to_string(manual)), 0; }
    int SetTunerGain(int g) override { return Log("gain " + std::to_string(g)), 0; }
    int SetFreqCorrection(int ppm) override { return Log("ppm " + std::to_string(ppm)), 0; }
    int SetCenterFreq(std::uint32_t hz) override { return Log("freq " + std::to_string(hz)), 0; }
    int ReadSync(void* buffer, int len, int* nRead) override {
        // The empty check must come first, since size() - 1 would wrap around for an empty script.
        // With two entries, successive reads take entries 0, 1, 1, 1.
        const Read& r = script.empty() ? empty : script[std::min(next, script.size() - 1)];
        // Goes on counting past the end of the script, so next is also the number of reads made.
        ++next;
        // Bytes beyond len are dropped and not kept for the next read; an entry shorter than len
        // gives a short read.
        const int n = std::min(len, static_cast<int>(r.bytes.size()));
        if (n > 0) std::memcpy(buffer, r.bytes.data(), static_cast<std::size_t>(n));
        *nRead = n;
        // The bytes and the count are delivered even with a failure code, so a script can combine
        // the two.
        return r.result;
    }

    void Log(const std::string& call) { calls.push_back(call); }

    int deviceCount = 1;
    std::vector<bool> openable{true};
    bool isOpen = false;
    std::uint32_t rate = 0;
    std::vector<int> gains{0, 90, 140, 270, 370};
    std::vector<std::string> calls;
    std::vector<Read> script;
    std::size_t next = 0;
    Read empty;
};
