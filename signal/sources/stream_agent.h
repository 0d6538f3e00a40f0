#pragma once
// CStreamAgent: the head of the signal path. While streaming, each pass reads one block from the
// selected source (RTL-SDR, file, network receiver, sound card, or none), turns it into 32,768
// float32 values of interleaved I/Q, pushes it into ring 1 and hands a copy to the spectrum thread.
// It owns the sources and the IF recording, and draws the preview of a loaded file.
//
// Locking: each pass holds the agent lock from start to end (blocking reads and file pacing
// included); every operation below that reconfigures the agent takes the same FIFO lock, so it waits
// at most one pass. The lock is not recursive: the ...Locked forms are for a caller that already
// holds it through Lock(). Messages for the user are queued and shown only once the lock is released.

#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/agent.h"
#include "platform/fair_mutex.h"
#include "signal/audio/audio_stream.h"
#include "signal/net/net_receiver.h"
#include "signal/sources/if_recording.h"
#include "signal/sources/rtl_device.h"
#include "signal/sources/sample_conversion.h"
#include "signal/sources/stream_owner.h"
#include "signal/sources/wave_player.h"

struct StreamAgentPorts {
    int receiverTcpPort = CNetReceiver::kDefaultTcpPort;
    int receiverUdpPort = NS_SOCKET::CSocketComm::kDefaultUdpPort;
};

class CStreamAgent : public platform::CAgent {
public:
    static constexpr int kIdleSleepMs = 20;          // state 0, and the pass without a source
    static constexpr int kSoundIdleSleepMs = 5;      // a sound-card pass with nothing captured
    static constexpr int kFailedReadSleepMs = 5;     // a device or file that fails to read
    static constexpr int kRtlSettleMs = 500;         // after setting the device's sample rate
    static constexpr int kRtlBlockBytes = 32768;     // one device read: 16,384 I/Q byte pairs
    static constexpr int kSoundBlockValues = 4096;   // one captured sound-card block
    static constexpr int kFileRate = 1024000;        // the only rate a file may have
    static constexpr std::size_t kFileReadValues = CWavePlayer::kReadValues;
    static constexpr std::size_t kNetBlockValues = NS_SOCKET::CSocketManager::kBlockValues;
    // The working sample rate of the network source per bandwidth index.
    static constexpr int kNetRate500k = 640000;
    static constexpr int kNetRate1M = 1280000;
    static constexpr int kNetRateOther = 500000;

    // Texts shown to the user.
    static constexpr const char* kMsgNoFile = "No File Selected!";
    static constexpr const char* kMsgRate = "SymbolRate %d Not Supported.\r\n(only 1024000 supported)";
    static constexpr const char* kMsgBits = "only 8 or 16 bits Sample is allowed!)";
    static constexpr const char* kMsgTooShort =
        "The file is too short to play: it must hold at least 65536 sample values.";
    static constexpr const char* kMsgTooLarge = "The file is too large to play: at most 2 GB of sample data.";

    CStreamAgent(IStreamAgentOwner& owner, IRtlDevice& rtl, StreamAgentPorts ports = {});
    ~CStreamAgent() override;

    // Opens a source: 1 when open, else 0. Sets the demodulation agent's block length first.
    int OpenSource(SourceType type);
    // Closes whatever is open; returns 1.
    int CloseSource();
    // Tunes the RTL-SDR or the network receiver (the dialog's current source); MHz.
    void SetFrequency(double mhz);
    bool StartIfRecording();
    void StopIfRecording();
    bool IsIfRecording();
    // Loads the file named by the dialog's path field: 1 when it can be played.
    int LoadWaveFile();
    int LoadWaveFileLocked();

    // The dialog's start and stop of decoding (0 idle, 1 streaming) and the end of the run loop.
    void SetState(int state) { state_.store(state); }
    int State() const { return state_.load(); }
    void ClearRunFlag() { runFlag_.store(false); }
    bool RunFlag() const { return runFlag_.load(); }

    // RTL-SDR settings: recorded, and applied at once when a device is open.
    void SetTunerGain(int tenthsDb);
    void SetFreqCorrection(int ppm);
    int TunerGain() const { return tunerGain_.load(); }
    int FreqCorrection() const { return freqCorrection_.load(); }
    // The device's sample rate (the ADS-B rate switch); nothing without a device.
    void SetRtlSampleRate(int hz);

    // The file source: a seek (fraction 0..1, takes effect at the next read) and a rewind.
    void SeekFile(double fraction) { player_.SetPosition(fraction); }
    void RewindFile();
    // The network receiver's bandwidth index and attenuation (dB), under the agent lock.
    void SetNetBandwidth(int index);
    void SetNetAttenuation(int db);

    // The agent lock, for a dialog operation that spans several calls (then use the ...Locked forms).
    void Lock();
    void Unlock();
    // Shows the queued messages through the owner. Does nothing on a thread that holds the lock.
    void DeliverMessages();

    // One pass of the run loop; true when it produced a block (pushed or dropped).
    bool ReadSourceBlock();

    CWavePlayer& Player() { return player_; }
    CNetReceiver& NetReceiver() { return net_; }
    CMAudio& SoundInput() { return soundInput_; }
    // The clock that names IF recordings; tests replace it.
    void SetRecordingClock(std::function<std::time_t()> clock) { recordingClock_ = std::move(clock); }

protected:
    void run() override;

private:
    class Guard;
    bool HoldsLock() const { return holder_.load() == std::this_thread::get_id(); }
    void QueueMessage(std::string text);

    bool OpenRtlDevice();
    int OpenRtlSource();
    int OpenNetSource();
    int OpenSoundSource();

    bool PassNoSource();
    bool PassRtl();
    bool PassFile();
    bool PassNet();
    bool PassSound();
    void Push();

    IStreamAgentOwner& owner_;
    IRtlDevice& rtl_;
    StreamAgentPorts ports_;
    platform::FairMutex lock_;
    std::atomic<std::thread::id> holder_{};
    std::atomic<bool> runFlag_{true};
    std::atomic<int> state_{0};
    std::atomic<int> tunerGain_{0};
    std::atomic<int> freqCorrection_{0};

    CWavePlayer player_;
    CNetReceiver net_;
    CMAudio soundInput_;
    CIfRecording recording_;
    std::function<std::time_t()> recordingClock_;

    const sources::CSampleTable table_;
    sources::CDcBlocker dc_;

    // Work buffers, allocated once.
    std::vector<std::uint8_t> rtlRaw_;
    std::vector<std::uint16_t> fileRaw_;
    std::vector<std::int16_t> netRaw_;
    std::vector<float> soundRaw_;
    std::vector<float> out_;

    std::mutex messagesMutex_;
    std::vector<std::string> messages_;
};
