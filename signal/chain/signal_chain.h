#pragma once
// CSignalChain: the long-lived objects of the signal path (rings 1 to 4, the two agents, the decode,
// audio and spectrum threads, the sound output) with the state they read from the main dialog, and
// the source, mode and run control that drives them. It has no window of its own: what it shows goes
// to an IChainView, which the main dialog implements (a headless run uses CHeadlessView). Every
// operation here runs on the user-interface thread; the agents and threads read the state through
// atomics.

#include <atomic>
#include <mutex>
#include <string>

#include "signal/agents/demod_agent.h"
#include "signal/audio/audio_stream.h"
#include "signal/audio/audio_thread.h"
#include "signal/chain/chain_view.h"
#include "signal/core/block_ring.h"
#include "signal/decode/decode_thread.h"
#include "signal/sources/stream_agent.h"
#include "signal/spectrum/graph_thread.h"
#include "signal/tetra/tetra_demod_holder.h"

class CSignalChain : public IStreamAgentOwner,
                     public IDemodAgentOwner,
                     public IAudioOwner,
                     public IGraphThreadOwner {
public:
    // TETRA needs at least this working sample rate.
    static constexpr double kMinTetraSampleRate = 192000.0;
    // The working sample rate of the file source before a file was opened.
    static constexpr double kFileRateBeforeAnyFile = 640000.0;
    // What starting decoding plays instead of a mode the source cannot serve.
    static constexpr RadioMode kFileFallbackMode = RadioMode::Nfm;
    static constexpr RadioMode kSoundCardFallbackMode = RadioMode::Dmr;
    static constexpr const char* kMsgNoRtlDevice = "No RTL Device Found!";
    static constexpr const char* kMsgSelectWav = "Select .wav File To Play!";

    CSignalChain(IChainView& view, IRtlDevice& rtl, StreamAgentPorts ports = {});
    ~CSignalChain() override;
    CSignalChain(const CSignalChain&) = delete;
    CSignalChain& operator=(const CSignalChain&) = delete;

    // ---- Source, mode and run control --------------------------------------------------------
    // Stops decoding, opens the source and starts decoding when it opened. 1 when it opened.
    int OpenSource(SourceType type);
    void StartDecoding();
    void StopDecoding();
    bool Decoding() const { return decod_.IsRunning(); }
    // Re-creates the audio thread and sets the signal path up for the mode.
    void ApplyMode(RadioMode mode);
    // The RTL-SDR rate change when entering or leaving ADS-B (only with the RTL-SDR source).
    void SwitchRtlSampleRate(RadioMode mode, double tunedMHz);
    // Tunes the source to mhz and sets the spectrum ranges.
    void Tune(double mhz);
    // Starts both agents (the demodulation agent first).
    void StartAgents();
    // Stops both agents (waiting for each to report done) and destroys the three threads.
    void Shutdown();

    // ---- State that the dialog sets ------------------------------------------------------------
    void SetMode(RadioMode m) { mode_.store(m, std::memory_order_relaxed); }
    void SetSource(SourceType s) { source_.store(s, std::memory_order_relaxed); }
    void SetSourceOpen(bool on) { sourceOpen_.store(on, std::memory_order_relaxed); }
    void SetFilePath(const std::string& path);
    void SetReceiverAddress(const std::string& address);
    void SetSoundInputDevice(int device) { inputDevice_.store(device, std::memory_order_relaxed); }
    void SetOutputDevice(int device) { outputDevice_.store(device, std::memory_order_relaxed); }
    void SetSquelch(bool on, int thresholdDb);
    void SetRangeSliderPosition(int p) { rangePosition_.store(p, std::memory_order_relaxed); }
    // The channel selected in the spectrum graph (MHz).
    void SetSelectedChannel(double mhz);
    double SelectedChannelMHz() const;
    double TunedMHz() const;
    // Hands the decoders to the decode thread and, for the sound card, to the demodulation agent.
    void SetDecoders(const DecoderSet& decoders);

    // ---- Objects ---------------------------------------------------------------------------------
    CStreamAgent& Stream() { return stream_; }
    CDemodAgent& Demod() { return demod_; }
    NS_THREAD::CThreadDecod& Decod() { return decod_; }
    NS_THREAD::CThreadAudio& Audio() { return audio_; }
    NS_THREAD::CThreadGraph& Graph() { return graph_; }
    CMAudio& Output() { return output_; }
    CTetraDemodHolder& TetraHolder() { return tetraHolder_; }

    // ---- The owner interfaces of the agents and threads ---------------------------------------
    RadioMode CurrentMode() const override { return mode_.load(std::memory_order_relaxed); }
    SourceType CurrentSource() const override { return source_.load(std::memory_order_relaxed); }
    bool SourceOpen() const override { return sourceOpen_.load(std::memory_order_relaxed); }
    double WorkingSampleRate() const override { return sampleRate_.load(std::memory_order_relaxed); }
    void SetWorkingSampleRate(double hz) override { sampleRate_.store(hz, std::memory_order_relaxed); }
    std::string FilePath() const override;
    int SoundInputDevice() const override { return inputDevice_.load(std::memory_order_relaxed); }
    std::string ReceiverAddress() const override;
    ISpectrumInput* SpectrumInput() override;
    ITimePreview& TimePreview() override { return view_.TimePreview(); }
    void SetTunerGainTable(const int* gains, int count, int position) override;
    void SetFileInfoText(FileInfoField field, const std::string& text) override;
    void ShowMessage(const std::string& text) override { view_.ShowMessage(text); }

    ChannelSelection SelectedChannel() const override;
    CBlockRing& RawRing() override { return ring1_; }
    CBlockRing& TetraBitRing() override { return ring2_; }
    CBlockRing& DemodRing() override { return ring3_; }
    CBlockRing& AudioRing() override { return ring4_; }

    CMAudio& AudioOutput() override { return output_; }
    int OutputDevice() const override { return outputDevice_.load(std::memory_order_relaxed); }
    bool SquelchOn() const override { return squelchOn_.load(std::memory_order_relaxed); }
    int SquelchThreshold() const override { return squelchThreshold_.load(std::memory_order_relaxed); }
    double SquelchLevel() const override { return graph_.SquelchLevel(); }

    int RangeSliderPosition() const override { return rangePosition_.load(std::memory_order_relaxed); }
    ISpectrumView& SpectrumView() override { return view_.SpectrumView(); }
    IWaterfallView& WaterfallView() override { return view_.WaterfallView(); }
    ITimeView& TimeView() override { return view_.TimeView(); }

private:
    // The per-mode set-up of the demodulation agent and the decode thread.
    void SetUpMode(RadioMode mode);

    class SpectrumFeed : public ISpectrumInput {
    public:
        explicit SpectrumFeed(NS_THREAD::CThreadGraph& g) : graph_(g) {}
        void PutSamples(const float* block, std::size_t count) override { graph_.PutSamples(block, count); }

    private:
        NS_THREAD::CThreadGraph& graph_;
    };

    IChainView& view_;
    std::atomic<RadioMode> mode_{RadioMode::NoMode};
    std::atomic<SourceType> source_{SourceType::None};
    std::atomic<bool> sourceOpen_{false};
    std::atomic<double> sampleRate_{kDefaultSampleRate};
    std::atomic<int> inputDevice_{-1};
    std::atomic<int> outputDevice_{-1};
    std::atomic<bool> squelchOn_{false};
    std::atomic<int> squelchThreshold_{-100};
    std::atomic<int> rangePosition_{10};
    std::atomic<bool> spectrumLive_{false};
    mutable std::mutex textMutex_;  // guards the two texts and the channel
    std::string filePath_;
    std::string receiverAddress_;
    double selectedMHz_ = 100.0;
    double tunedMHz_ = 100.0;

    // Construction order: rings and output first, so that every object below can use them.
    CBlockRing ring1_{kRawIqSlotBytes};
    CBlockRing ring2_{kTetraBitsSlotBytes};
    CBlockRing ring3_{kDemodSlotBytes};
    CBlockRing ring4_{kAudioSlotBytes};
    CMAudio output_;
    CTetraDemodHolder tetraHolder_;
    CDemodAgent demod_;
    CStreamAgent stream_;
    NS_THREAD::CThreadDecod decod_;
    NS_THREAD::CThreadAudio audio_;
    NS_THREAD::CThreadGraph graph_;
    SpectrumFeed spectrumFeed_;
};
