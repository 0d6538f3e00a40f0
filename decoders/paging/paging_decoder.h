#pragma once
// CPagingDecoder: POCSAG pages at 512, 1200 and 2400 bit/s from FM-discriminator samples at 48,000
// samples/s. A level-crossing slicer finds the bit rate from the spacing of the preamble's crossings
// and samples the bits of a burst; the bits are searched for the synchronisation codeword, each
// codeword of a batch is corrected with its BCH(31,21) code and parity bit, and address and message
// codewords are assembled into pages stored in the POCSAG message table.
//
// The decoder is fed from one thread at a time: the decode thread (ring-3 samples x 64) or, with the
// sound card as the source, the demodulation agent (sound-card samples x 128). Its own mutex guards
// its state across the two; the table has its own lock for the user interface.

#include <array>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

#include "decoders/paging/pocsag_bch.h"
#include "decoders/paging/pocsag_classify.h"
#include "decoders/paging/pocsag_message_table.h"
#include "signal/decode/decoder_inputs.h"

class CPagingDecoder : public ISampleInput {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kBlockSamples = 4096;  // one call of the decode step
    static constexpr int kIdleBitRate = 1600;   // no burst: only the crossings are watched
    static constexpr int kHysteresis = 7;
    static constexpr std::uint32_t kSyncCodeword = 0x7CD215D8;
    static constexpr std::uint32_t kIdleCodeword = 0x7A89C197;
    static constexpr int kCodewordsPerBatch = 16;
    static constexpr int kRenewedCountdown = 170;  // bits, after an idle or a good codeword
    // The longest message text; the characters of a longer message overwrite the last position.
    static constexpr int kMaxTextChars = 5119;
    static constexpr int kMaxDigits = 35;  // 7 message codewords of 5 digits

    // The clock of the time and date columns.
    using Clock = std::time_t (*)();

    explicit CPagingDecoder(PocsagMessageTable& table);
    CPagingDecoder(const CPagingDecoder&) = delete;
    CPagingDecoder& operator=(const CPagingDecoder&) = delete;

    // The start state: idle slicer at 1600 bit/s, levels high = 1 and low = 0, hunting, no message;
    // the table starts again from entry 0.
    void Reset();
    void SetClock(Clock clock) { clock_ = clock; }

    // Slices count samples (the callers hand 4096: about 85 ms of signal).
    void ProcessSamples(const double* samples, int count) override;

    // The steps below run under the caller's hold of the decoder (ProcessSamples holds it); tests
    // call them directly on a decoder no other thread uses.
    // One sliced bit.
    void HandleBit(int bit);
    // One buffered codeword after its correction (error count 0 to 3).
    void HandleCodeword(int errors);
    int CorrectCodeword() { return bch_.Correct(codeword_.data()); }
    // The active message ends: stored as numeric or alphanumeric text, or dropped as noise.
    void EmitMessage();
    int ClassifyMessage();
    void FormatPocsagHeader(bool alpha);
    void StampTime();
    void AppendChar(std::uint8_t c);
    void OutputMessage();

    // Observers for tests and the benchmark.
    int BitRate() const { return bitRate_; }
    int BurstCountdown() const { return countdown_; }
    int Polarity() const { return polarity_; }
    double NextInstant() const { return nextInstant_; }
    bool InBatch() const { return inBatch_; }
    int CodewordIndex() const { return codewordIndex_; }
    bool MessageActive() const { return messageActive_; }
    int Address() const { return address_; }
    int Function() const { return function_; }
    const pocsag::Classification& LastClassification() const { return classification_; }
    const pocsag::CPocsagBch& Bch() const { return bch_; }

private:
    void StartBurst(int rate);
    void ClearMessage();
    void ProcessSample(double sample, int i);

    PocsagMessageTable& table_;
    Clock clock_;
    std::mutex mutex_;  // the whole decoder state, across the two feeding threads

    // ---- slicer ----
    int bitRate_ = kIdleBitRate;
    int computedRate_ = kIdleBitRate;  // the rate samplesPerBit_ belongs to
    double samplesPerBit_ = static_cast<double>(kSampleRate) / kIdleBitRate;
    int countdown_ = 0;           // bits left in the burst; 0 = idle
    int crossingInterval_ = 0;    // samples since the last handled crossing
    double lowerRatio_ = 0.32;    // a data crossing re-times the bit clock only when the samples
    double upperRatio_ = 1.9;     // since the last one, in bits, lie between these
    double nextInstant_ = -1.0;   // samples from the start of this block; < 0 = none
    std::uint8_t crossingState_ = 0;
    std::uint8_t bitState_ = 0;
    bool crossingPending_ = false;
    std::uint8_t highSymbol_ = 1;
    std::uint8_t lowSymbol_ = 0;
    int polarity_ = 0;
    int run512_ = 0, run1200_ = 0, run2400_ = 0;
    int rateCode_ = 5;  // 5: 512, 4: 1200, 3: 2400
    int timing_ = 0;    // samples since the last data crossing

    // ---- codewords ----
    std::uint32_t syncRegister_ = 0;  // the last 32 bits, newest in bit 0
    bool inBatch_ = false;
    int bitIndex_ = 0;       // within the codeword, 0 to 31
    int codewordIndex_ = 0;  // within the batch, 0 to 15
    std::array<std::uint8_t, pocsag::kCodewordBits> codeword_{};
    pocsag::CPocsagBch bch_;

    // ---- the message being assembled ----
    bool messageActive_ = false;
    int address_ = 0;
    int function_ = 1;
    int messageCodewords_ = 0;
    int characterRegister_ = 0;
    int alphaBits_ = 0;
    int numericBits_ = 0;
    pocsag::MessageReadings readings_;  // the characters and digits so far
    std::array<std::uint8_t, 5> tail_{};
    int tailLength_ = 0;
    pocsag::Classification classification_;

    // ---- output ----
    PocsagMessageRecord header_;
    std::array<char, kMaxTextChars + 1> text_{};
    int textLength_ = 0;
};
