#include "decoders/paging/paging_decoder.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/latin1_text.h"

namespace {

// The crossing intervals (samples at 48 kHz) of each rate's preamble, and how many in a row start
// a burst of that rate: bits of 93.75, 40 and 20 samples.
struct RateWindow {
    int rate;
    int rateCode;
    int minInterval;
    int maxInterval;
    int countdown;  // bits
};
constexpr RateWindow k512{512, 5, 65, 107, 1300};
constexpr RateWindow k1200{1200, 4, 29, 43, 1250};
constexpr RateWindow k2400{2400, 3, 15, 21, 1250};
constexpr int kRunToStart = 50;  // a run longer than this starts the burst

constexpr double kIdleLowerRatio = 0.32, kIdleUpperRatio = 1.9;
constexpr double k512LowerRatio = 0.18, k512UpperRatio = 2.02;

// Codewords within this many bits of the sync or idle codeword count as it.
constexpr int kMatchDistance = 5;

// The sample counters saturate here, so that a silence of any length cannot overflow them.
constexpr int kCounterLimit = 1 << 30;

std::time_t WallClock() { return std::time(nullptr); }

// The slicer's level: the sample truncated to an integer, its low eight bits read as an unsigned
// byte and re-centred by 128. A value that is not a finite number of int range reads as 0.
int SliceValue(double sample) {
    long long whole = 0;
    if (std::isfinite(sample) && std::fabs(sample) < 2147483647.0) whole = static_cast<long long>(sample);
    return static_cast<int>(static_cast<std::uint8_t>(whole & 0xFF)) - 128;
}

void Saturating(int& counter) {
    if (counter < kCounterLimit) ++counter;
}

}  // namespace

CPagingDecoder::CPagingDecoder(PocsagMessageTable& table) : table_(table), clock_(&WallClock) {
    readings_.alpha.reserve(kMaxTextChars + 1);
    readings_.numeric.reserve(kMaxDigits);
}

void CPagingDecoder::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    bitRate_ = kIdleBitRate;
    computedRate_ = kIdleBitRate;
    samplesPerBit_ = static_cast<double>(kSampleRate) / kIdleBitRate;
    lowerRatio_ = kIdleLowerRatio;
    upperRatio_ = kIdleUpperRatio;
    countdown_ = 0;
    nextInstant_ = -1.0;
    crossingInterval_ = 0;
    timing_ = 0;
    crossingPending_ = false;
    highSymbol_ = 1;
    lowSymbol_ = 0;
    crossingState_ = lowSymbol_;
    bitState_ = lowSymbol_;
    polarity_ = 0;
    run512_ = run1200_ = run2400_ = 0;
    rateCode_ = k512.rateCode;
    syncRegister_ = 0;
    inBatch_ = false;
    bitIndex_ = 0;
    codewordIndex_ = 0;
    ClearMessage();
    textLength_ = 0;
    text_.fill(0);
    bch_.Build();
    table_.Restart();
}

void CPagingDecoder::StartBurst(int rate) {
    const RateWindow& w = rate == 512 ? k512 : rate == 1200 ? k1200 : k2400;
    bitRate_ = w.rate;
    rateCode_ = w.rateCode;
    crossingInterval_ = 0;
    countdown_ = w.countdown;
    if (rate == 512) {
        lowerRatio_ = k512LowerRatio;
        upperRatio_ = k512UpperRatio;
    }
}

void CPagingDecoder::ProcessSamples(const double* samples, int count) {
    if (!samples || count <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < count; ++i) ProcessSample(samples[i], i);
    // The instant stays relative to the next block; "none" stays none.
    if (nextInstant_ >= 0.0) nextInstant_ -= count;
}

void CPagingDecoder::ProcessSample(double sample, int i) {
    // 1. The bit length follows the rate.
    if (bitRate_ != computedRate_) {
        samplesPerBit_ = static_cast<double>(kSampleRate) / bitRate_;
        if (bitRate_ == kIdleBitRate) {
            lowerRatio_ = kIdleLowerRatio;
            upperRatio_ = kIdleUpperRatio;
        } else {
            nextInstant_ = -1.0;
        }
        computedRate_ = bitRate_;
    }
    // 2. The level.
    const int c = SliceValue(sample);
    Saturating(crossingInterval_);

    // 3. Crossings with hysteresis; one made during a burst waits for its end.
    if (c < -kHysteresis && crossingState_ == highSymbol_) {
        crossingState_ = lowSymbol_;
        crossingPending_ = true;
    } else if (c > kHysteresis && crossingState_ == lowSymbol_) {
        crossingState_ = highSymbol_;
        crossingPending_ = true;
    }

    // 4. Rate detection while idle: a long enough run of preamble-like intervals starts a burst.
    if (crossingPending_ && countdown_ == 0) {
        crossingPending_ = false;
        const int n = crossingInterval_;
        run512_ = (n >= k512.minInterval && n <= k512.maxInterval) ? run512_ + 1 : 0;
        if (run512_ > kRunToStart) {
            run512_ = 0;
            StartBurst(512);
            return;
        }
        run1200_ = (n >= k1200.minInterval && n <= k1200.maxInterval) ? run1200_ + 1 : 0;
        if (run1200_ > kRunToStart) {
            run1200_ = 0;
            StartBurst(1200);
            return;
        }
        run2400_ = (n >= k2400.minInterval && n <= k2400.maxInterval) ? run2400_ + 1 : 0;
        if (run2400_ > kRunToStart) {
            run2400_ = 0;
            StartBurst(2400);
            return;
        }
        crossingInterval_ = 0;
    }

    // 5. The bit state, and the bit clock re-timed on a data crossing of plausible spacing.
    Saturating(timing_);
    bool dataCrossing = false;
    if (c < -kHysteresis && bitState_ == highSymbol_) {
        bitState_ = lowSymbol_;
        dataCrossing = true;
    } else if (c > kHysteresis && bitState_ == lowSymbol_) {
        bitState_ = highSymbol_;
        dataCrossing = true;
    }
    if (dataCrossing) {
        const double m = timing_;
        const double bits = m / samplesPerBit_;
        if (m < 2.0 * samplesPerBit_ && bits > lowerRatio_ && bits < upperRatio_) nextInstant_ = i + samplesPerBit_ / 2.0;
        timing_ = 0;
    }

    // 6. The bit instant: mid-bit after the last data crossing, then one bit length apart.
    if (nextInstant_ >= 0.0 && nextInstant_ - i < 1.0) {
        if (countdown_ > 0) {
            HandleBit(bitState_);
            if (--countdown_ <= 0) {
                countdown_ = 0;
                HandleBit(0);
                bitRate_ = kIdleBitRate;
            }
        }
        nextInstant_ += samplesPerBit_;
    }
}

void CPagingDecoder::HandleBit(int bit) {
    syncRegister_ = (syncRegister_ << 1) | (bit ? 1u : 0u);
    if (!inBatch_) {
        const int differences = std::popcount(syncRegister_ ^ kSyncCodeword);
        if (differences < kMatchDistance || differences == pocsag::kCodewordBits) {
            if (differences == pocsag::kCodewordBits) {
                // The inverted sync: the levels are the other way round from here on.
                polarity_ ^= 1;
                std::swap(highSymbol_, lowSymbol_);
            }
            inBatch_ = true;
            codewordIndex_ = 0;
            bitIndex_ = 0;
        }
        return;
    }
    codeword_[static_cast<std::size_t>(bitIndex_++)] = static_cast<std::uint8_t>(bit ? 1 : 0);
    if (bitIndex_ < pocsag::kCodewordBits) return;
    if (std::popcount(syncRegister_ ^ kIdleCodeword) < kMatchDistance) {
        countdown_ = kRenewedCountdown;
        if (messageActive_) EmitMessage();
        ClearMessage();
    } else {
        HandleCodeword(CorrectCodeword());
    }
    bitIndex_ = 0;
    if (++codewordIndex_ >= kCodewordsPerBatch) {
        inBatch_ = false;
        codewordIndex_ = 0;
    }
}

void CPagingDecoder::HandleCodeword(int errors) {
    if (errors < 2) countdown_ = kRenewedCountdown;
    const std::uint8_t* b = codeword_.data();
    if (b[0]) {
        // A message codeword: 20 bits, read at once as 7-bit characters and (for the first seven
        // codewords) as 4-bit digits, first bit least significant in both.
        for (int k = 1; k <= 20; ++k) {
            characterRegister_ = (characterRegister_ >> 1) + (b[k] ? 64 : 0);
            if (++alphaBits_ % 7 == 0) {
                const auto ch = static_cast<std::uint8_t>(characterRegister_);
                // Bounded one past the text: a longer message keeps its first kMaxTextChars
                // characters, as the text does.
                if (static_cast<int>(readings_.alpha.size()) <= kMaxTextChars) readings_.alpha.push_back(ch);
                else readings_.alpha.back() = ch;
            }
            if (messageCodewords_ < 7 && ++numericBits_ % 4 == 0)
                readings_.numeric.push_back(static_cast<std::uint8_t>(pocsag::kNumericDigits[(characterRegister_ >> 3) & 15]));
        }
        ++messageCodewords_;
        const int length = (20 * messageCodewords_) % 6;
        // The tail: the last bits of the codeword up to the first 0 among them.
        tailLength_ = 0;
        for (int k = 21 - length; k <= 20 && b[k]; ++k) tail_[static_cast<std::size_t>(tailLength_++)] = b[k];
        return;
    }
    // An address codeword ends the message before it.
    if (messageActive_) EmitMessage();
    ClearMessage();
    int high = 0;
    for (int k = 1; k <= 18; ++k) high = (high << 1) | b[k];
    address_ = (high << 3) + codewordIndex_ / 2;
    function_ = 2 * b[19] + b[20] + 1;
    messageActive_ = true;
}

void CPagingDecoder::ClearMessage() {
    messageActive_ = false;
    messageCodewords_ = 0;
    characterRegister_ = 0;
    alphaBits_ = 0;
    numericBits_ = 0;
    readings_.alpha.clear();
    readings_.numeric.clear();
    readings_.messageCodewords = 0;
    readings_.tailHasOne = false;
    tailLength_ = 0;
}

int CPagingDecoder::ClassifyMessage() {
    readings_.messageCodewords = messageCodewords_;
    readings_.tailHasOne = false;
    for (int k = 0; k < tailLength_; ++k)
        if (tail_[static_cast<std::size_t>(k)]) readings_.tailHasOne = true;
    classification_ = pocsag::ClassifyMessage(readings_);
    return classification_.flags;
}

void CPagingDecoder::EmitMessage() {
    const int flags = messageCodewords_ == 0 ? pocsag::kShowAddressOnly : ClassifyMessage();
    if (flags & pocsag::kShowAlpha) {
        FormatPocsagHeader(true);
        for (const std::uint8_t c : readings_.alpha) AppendChar(c);
        OutputMessage();
    }
    if (flags == pocsag::kShowAddressOnly || (flags & pocsag::kShowNumeric)) {
        FormatPocsagHeader(false);
        if (flags != pocsag::kShowAddressOnly)
            for (const std::uint8_t c : readings_.numeric) AppendChar(c);
        OutputMessage();
    }
}

void CPagingDecoder::FormatPocsagHeader(bool alpha) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%07li", static_cast<long>(address_ & 0x1FFFFF));
    header_.code.Set(buffer);
    StampTime();
    std::snprintf(buffer, sizeof buffer, "POCSAG-%1i", function_);
    header_.mode.Set(buffer);
    header_.type.Set(alpha ? " ALPHA " : "NUMERIC");
    const int rate = rateCode_ == 3 ? 2400 : rateCode_ == 5 ? 512 : 1200;
    std::snprintf(buffer, sizeof buffer, "%4d", rate);
    header_.bitrate.Set(buffer);
}

void CPagingDecoder::StampTime() {
    const std::time_t now = clock_ ? clock_() : WallClock();
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    // Spelled out rather than "%X", whose form follows the locale.
    if (std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local) == 0) buffer[0] = '\0';
    header_.time.Set(buffer);
    if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local) == 0) buffer[0] = '\0';
    header_.date.Set(buffer);
}

void CPagingDecoder::AppendChar(std::uint8_t c) {
    text_[static_cast<std::size_t>(textLength_)] = static_cast<char>(pocsag::DisplayChar(c));
    if (textLength_ < kMaxTextChars) ++textLength_;
}

void CPagingDecoder::OutputMessage() {
    text_[static_cast<std::size_t>(textLength_)] = '\0';
    textLength_ = 0;
    const std::string_view message(text_.data(), std::strlen(text_.data()));
    if (message.substr(0, 4) != "WHC+") {
        table_.Append([&](PocsagMessageRecord& r) {
            r.code = header_.code;
            r.time = header_.time;
            r.date = header_.date;
            r.mode = header_.mode;
            r.type = header_.type;
            r.bitrate = header_.bitrate;
            r.message.clear();
            // The message column is UTF-8 text: the line-feed mark 0xBB is the character U+00BB there.
            platform::AppendLatin1AsUtf8(r.message, message);
        });
    }
    text_.fill(0);
}
