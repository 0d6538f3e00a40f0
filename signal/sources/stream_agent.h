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
#include <cstddef>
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
#include "signal/sources/file_source.h"
#include "signal/sources/if_recording.h"
#include "signal/sources/net_source.h"
#include "signal/sources/rtl_device.h"
#include "signal/sources/rtl_source.h"
#include "signal/sources/sample_conversion.h"
#include "signal/sources/sound_source.h"
#include "signal/sources/stream_owner.h"
#include "signal/sources/wave_file_info.h"
#include "signal/sources/wave_player.h"

class CStreamAgent : public platform::CAgent {
public:
    static constexpr int kIdleSleepMs = 20;  // state 0, and the pass without a source
    // The sources' own figures, also offered under the agent's names.
    static constexpr int kSoundIdleSleepMs = CSoundSource::kIdleSleepMs;
    static constexpr int kFailedReadSleepMs = IBlockSource::kFailedReadSleepMs;
    static constexpr int kRtlSettleMs = CRtlSource::kSettleMs;
    static constexpr int kRtlBlockBytes = CRtlSource::kBlockBytes;
    static constexpr int kSoundBlockValues = CSoundSource::kBlockValues;
    static constexpr int kFileRate = sources::kFileRate;
    static constexpr std::size_t kFileReadValues = CWavePlayer::kReadValues;
    static constexpr std::size_t kNetBlockValues = CNetSource::kBlockValues;
    static constexpr int kNetRate500k = CNetSource::kRate500k;
    static constexpr int kNetRate1M = CNetSource::kRate1M;
    static constexpr int kNetRateOther = CNetSource::kRateOther;

    // Texts shown to the user.
    static constexpr const char* kMsgNoFile = sources::kMsgNoFile;
    static constexpr const char* kMsgRate = sources::kMsgRate;
    static constexpr const char* kMsgBits = sources::kMsgBits;
    static constexpr const char* kMsgTooShort = sources::kMsgTooShort;
    static constexpr const char* kMsgTooLarge = sources::kMsgTooLarge;

    CStreamAgent(IStreamAgentOwner& owner, IRtlDevice& rtl, StreamAgentPorts ports = {});
    ~CStreamAgent() override;

    // Opens a source: 1 when open, else 0.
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
    int TunerGain() const { return rtl_.TunerGain(); }
    int FreqCorrection() const { return rtl_.FreqCorrection(); }
    // The device's sample rate (the ADS-B rate switch); nothing without a device.
    void SetRtlSampleRate(int hz);

    // The file source: a seek (fraction 0..1, takes effect at the next read) and a rewind.
    void SeekFile(double fraction) { file_.Player().SetPosition(fraction); }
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

    CWavePlayer& Player() { return file_.Player(); }
    CNetReceiver& NetReceiver() { return net_.Receiver(); }
    CMAudio& SoundInput() { return sound_.Input(); }
    // The clock that names IF recordings; tests replace it.
    void SetRecordingClock(std::function<std::time_t()> clock) { recordingClock_ = std::move(clock); }

protected:
    void run() override;

private:
    class Guard;
    bool HoldsLock() const { return holder_.load() == std::this_thread::get_id(); }
    // Keeps messages for DeliverMessages.
    void QueueMessages(const std::vector<std::string>& texts);

    // The source of the given type; null for none.
    IBlockSource* SourceFor(SourceType type);
    bool PassNoSource();
    bool PassFrom(IBlockSource& source);
    void Push();

    IStreamAgentOwner& owner_;
    platform::FairMutex lock_;
    std::atomic<std::thread::id> holder_{};
    std::atomic<bool> runFlag_{true};
    std::atomic<int> state_{0};

    CRtlSource rtl_;
    CFileSource file_;
    CNetSource net_;
    CSoundSource sound_;
    CIfRecording recording_;
    std::function<std::time_t()> recordingClock_;

    const sources::CSampleTable table_;
    sources::CDcBlocker dc_;
    // The ring-1 block of the pass, allocated once.
    std::vector<float> out_;

    std::mutex messagesMutex_;
    std::vector<std::string> messages_;
};
