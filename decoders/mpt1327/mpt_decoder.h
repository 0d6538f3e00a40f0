#pragma once
// CMptDecoder: the MPT-1327 control-channel decoder. It takes the FM discriminator's output at
// 12,000 samples/s, tells the two FFSK tones apart with four sliding correlators (1200 Hz is a 1
// bit, 1800 Hz a 0 bit), recovers the 1200 bit/s clock from the per-sample decisions, hunts for the
// SYNC and SYNT patterns and decodes the one address codeword that follows each system codeword.
// Its results: the call table (one entry per channel assignment), the sync and voice texts (kept
// in the table), "../mptDecOut.txt" (every codeword's text while "Save Output" is on),
// "../mptVoiceOut.txt" (every voice assignment, and CLEAR codewords while "Save Output" is on), the
// network information for the main window and the scatter points of the bit decisions.
// Driven by the decode thread only; the switch may be set from any thread.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "decoders/mpt1327/mpt_call_table.h"
#include "decoders/mpt1327/mpt_codeword.h"
#include "decoders/mpt1327/mpt_notify.h"
#include "platform/rand15.h"
#include "signal/core/scatter_sink.h"
#include "signal/decode/decoder_inputs.h"

// Status texts.
inline constexpr std::string_view kMptTextSync = "Sync";
inline constexpr std::string_view kMptTextVoice = "Voice";

// Synchronisation patterns: the last 16 bits of a control (SYNC) or data (SYNT) channel system
// codeword.
inline constexpr std::uint16_t kMptSync = 0xC4D7;
inline constexpr std::uint16_t kMptSynt = 0x3B28;
// Bits 33-48 of a system codeword: the preamble 1010...
inline constexpr std::uint16_t kMptPreamble = 0xAAAA;

// The logs, in the parent of the working folder.
inline constexpr const char* kMptDecodedFile = "../mptDecOut.txt";
inline constexpr const char* kMptVoiceFile = "../mptVoiceOut.txt";

struct MptOutputFiles {
    std::string decoded = kMptDecodedFile;  // every codeword's text, while "Save Output" is on
    std::string voice = kMptVoiceFile;      // channel assignments and CLEAR codewords
};

// Where the time of a CLEAR codeword comes from.
class IMptClock {
public:
    virtual ~IMptClock() = default;
    // The current local time.
    virtual std::tm LocalNow() = 0;
};

class CMptDecoder : public ISampleInput {
public:
    static constexpr double kSampleRate = 12000.0;
    static constexpr double kBitRate = 1200.0;
    static constexpr double kZeroToneHz = 1800.0;
    static constexpr double kOneToneHz = 1200.0;
    static constexpr int kTableBitPeriods = 2;  // the tone tables span two bit periods
    static constexpr int kBlockSamples = 4096;  // the decode step's block
    // More hunted bits than this without a pattern (about 1.5 s) show "No Sync".
    static constexpr int kNoSyncBits = 1800;
    static constexpr int kScatterCapacity = 4096;
    static constexpr int kScatterBatch = 20;
    static constexpr double kScatterXScale = 65536.0 * 64.0;
    static constexpr double kScatterYStep = 500.0;

    enum class RxState : std::uint8_t { Hunting = 0, Collecting = 1 };

    CMptDecoder();
    ~CMptDecoder() override;
    CMptDecoder(const CMptDecoder&) = delete;
    CMptDecoder& operator=(const CMptDecoder&) = delete;

    // Where the results go, set before decoding starts. A null table keeps no entries and no status
    // texts, a null notifier and a null sink drop what they would get, a null clock is the system's
    // local time.
    void SetCallTable(MptCallTable* table) { table_ = table; }
    void SetNotify(IMptNotify* notify) { notify_ = notify; }
    void SetScatterSink(IScatterSink* sink) { scatter_ = sink; }
    void SetClock(IMptClock* clock) { clock_ = clock; }
    void SetOutputFiles(const MptOutputFiles& files) { files_ = files; }

    // Sets the rates and tones, builds the tone tables and the delay lines, zeroes the correlators
    // and the clock, enters the hunting state and turns "Save Output" off. Returns 1; 0 (and
    // nothing is decoded) for a sample rate below two samples per bit.
    int Init(double sampleRate = kSampleRate);
    void FreeBuffers();

    // The decode step's entry: count samples (the step gives 4096) in order.
    void ProcessSamples(const double* samples, int count) override;

    // At a bit instant: decides the bit from the 1-decisions of the last bit period, hands it to
    // HandleBit and returns the samples to the next bit instant.
    int ClockBit(std::uint16_t history, int ones, int samplesPerBit);
    // Shifts one bit (0 or 1) into the codeword register and runs the receiver state.
    void HandleBit(int bit);
    // 0 when the codeword is valid or has been corrected in place, else its syndrome.
    std::uint16_t CheckCodeword(std::uint16_t w[4]) const;
    // Corrects one bit, or two adjacent bits, from the syndrome table; 1 when it corrected, 0 when
    // the syndrome's entry is empty.
    int CorrectCodeword(std::uint16_t syndrome, std::uint16_t w[4]) const;

    // "Save Output": the codeword texts and the CLEAR lines go to their files.
    void SetSaveOutput(bool on) { saveOutput_.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool SaveOutput() const { return saveOutput_.load(std::memory_order_relaxed) != 0; }

    // What the decode thread's last bit left (for tests and diagnostics, on the decode thread).
    const std::string& CodewordText() const { return codewordText_; }
    const std::string& AssignmentText() const { return assignmentText_; }
    RxState State() const { return state_; }
    // The codeword register, w0 (the oldest 16 bits) first.
    const std::uint16_t* Words() const { return w_; }
    // The last system identity heard; -1 before the first.
    int NetworkId() const { return networkId_; }

private:
    void Sample(double x);
    void AddScatterPoint(bool one);
    void HuntStep();
    void CollectStep();
    void DecodeAddressCodeword();
    void ChannelAssignment();
    void ClearCodeword();
    void SetSync(bool sync);
    void SetVoice(bool voice);
    void AppendLog(const std::string& path, const std::string& text) const;
    std::string LocalTimeText();

    // Rates.
    double sampleRate_ = kSampleRate;
    double bitRate_ = kBitRate;
    double zeroToneHz_ = kZeroToneHz;
    double oneToneHz_ = kOneToneHz;
    int tablePeriods_ = kTableBitPeriods;
    int samplesPerBit_ = 0;  // 0 until Init: nothing is decoded

    // Tone tables of 2 x samples-per-bit values, and the delay lines of the four correlators:
    // products of the last samples-per-bit samples with sin/cos of 1800 Hz and sin/cos of 1200 Hz.
    std::vector<double> sin0_, cos0_, sin1_, cos1_;
    std::vector<double> delay_[4];
    double sum_[4] = {0.0, 0.0, 0.0, 0.0};  // S1 sin 1800, S2 cos 1800, S3 sin 1200, S4 cos 1200
    int tableIndex_ = 0;
    double sample_ = 0.0;
    double toneMeasure_ = 0.0;

    // Per-sample decisions, bit 0 the newest (1 = 1200 Hz), and the 1-decisions among the last
    // samples-per-bit of them.
    std::uint16_t history_ = 0;
    int ones_ = 0;
    std::uint16_t leavingMask_ = 0;
    int countdown_ = 0;  // samples to the next bit instant

    // The codeword register, w0 the oldest word.
    std::uint16_t w_[4] = {0, 0, 0, 0};
    std::uint8_t bitCount_ = 0;
    RxState state_ = RxState::Hunting;
    std::uint16_t patternMet_ = 0;  // the synchronisation pattern that started the collection

    std::string codewordText_;
    std::string assignmentText_;
    int noSyncCount_ = 0;
    // The status texts as last written into the table.
    bool syncShown_ = false;
    bool voiceShown_ = false;

    CMptSyndromeTable syndromes_;

    int trafficChannel_ = 0;
    int controlChannel_ = 0;
    int networkId_ = -1;  // no 15-bit identity equals it
    std::atomic<int> saveOutput_{0};

    std::vector<double> scatterX_, scatterY_;
    int scatterFill_ = 0;
    platform::Rand15 rand_;

    MptCallTable* table_ = nullptr;
    IMptNotify* notify_ = nullptr;
    IScatterSink* scatter_ = nullptr;
    IMptClock* clock_ = nullptr;
    MptOutputFiles files_;
};
