#include "decoders/mpt1327/mpt_decoder.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>

#include "decoders/mpt1327/mpt_texts.h"
#include "platform/clock_text.h"
#include "platform/format_text.h"
#include "platform/text_file.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The history holds 16 decisions and the clock reads decisions 1 to 7 around the window's centre,
// so the decoder works with a bit period of 8 to 16 samples.
constexpr int kMinSamplesPerBit = 8;
constexpr int kMaxSamplesPerBit = 16;
// The scatter points' height: (10 - r mod 20) steps, r a 15-bit random number.
constexpr int kScatterYSteps = 20;
constexpr int kScatterYCentre = 10;
// Room for the longest texts of one bit, so that building them does not allocate while decoding.
constexpr std::size_t kTextReserve = 1024;

// Codeword fields, from the four words of the register (w0 holds bits 1-16).
int Prefix(const std::uint16_t w[4]) { return (w[0] >> 8) & 0x7f; }
int Ident1(const std::uint16_t w[4]) { return ((w[0] & 0xff) << 5) | (w[1] >> 11); }
bool GtcFlagSet(const std::uint16_t w[4]) { return (w[1] & 0x400) != 0; }
int Category(const std::uint16_t w[4]) { return (w[1] >> 7) & 7; }
int Type(const std::uint16_t w[4]) { return (w[1] >> 5) & 3; }
int Func(const std::uint16_t w[4]) { return (w[1] >> 2) & 7; }
bool DataCall(const std::uint16_t w[4]) { return (w[1] & 0x200) != 0; }
int GtcChannel(const std::uint16_t w[4]) { return ((w[1] & 0x1ff) << 1) | (w[2] >> 15); }
int Ident2(const std::uint16_t w[4]) { return (w[2] >> 2) & 0x1fff; }
int ClearChannel(const std::uint16_t w[4]) { return (w[0] >> 5) & 0x3ff; }
int ClearControl(const std::uint16_t w[4]) { return ((w[0] & 0x1f) << 5) | (w[1] >> 11); }
int Sysdef(const std::uint16_t w[4]) { return (w[0] >> 10) & 0x1f; }
int SystemIdentity(const std::uint16_t w[4]) { return w[0] & 0x7fff; }
// Bits 37, 39, 41, 43, 45 and 47 all 1.
bool ClearPattern(const std::uint16_t w[4]) { return (w[2] & 0x0aaa) == 0x0aaa; }


}  // namespace

CMptDecoder::CMptDecoder()
    : scatterX_(kScatterCapacity, 0.0), scatterY_(kScatterCapacity, 0.0) {}

CMptDecoder::~CMptDecoder() { FreeBuffers(); }

int CMptDecoder::Init(double sampleRate) {
    sampleRate_ = sampleRate;
    bitRate_ = kBitRate;
    zeroToneHz_ = kZeroToneHz;
    oneToneHz_ = kOneToneHz;
    tablePeriods_ = kTableBitPeriods;
    const double perBit = std::floor(sampleRate_ / bitRate_);
    samplesPerBit_ = 0;
    if (!(perBit >= kMinSamplesPerBit && perBit <= kMaxSamplesPerBit)) return 0;
    const int spb = static_cast<int>(perBit);

    const int tableSize = tablePeriods_ * spb;
    auto tone = [&](std::vector<double>& table, double hz, bool cosine) {
        table.assign(static_cast<std::size_t>(tableSize), 0.0);
        for (int j = 0; j < tableSize; ++j) {
            const double arg = kTwoPi * (static_cast<double>(j) / spb) * (hz / bitRate_);
            table[static_cast<std::size_t>(j)] = cosine ? std::cos(arg) : std::sin(arg);
        }
    };
    tone(sin0_, zeroToneHz_, false);
    tone(cos0_, zeroToneHz_, true);
    tone(sin1_, oneToneHz_, false);
    tone(cos1_, oneToneHz_, true);
    for (auto& line : delay_) line.assign(static_cast<std::size_t>(spb), 0.0);
    for (double& s : sum_) s = 0.0;
    history_ = 0;
    ones_ = 0;
    tableIndex_ = 0;
    sample_ = 0.0;
    toneMeasure_ = 0.0;
    countdown_ = spb;
    leavingMask_ = static_cast<std::uint16_t>(1u << (spb - 1));

    if (scatterX_.empty()) {
        scatterX_.assign(kScatterCapacity, 0.0);
        scatterY_.assign(kScatterCapacity, 0.0);
    }
    scatterFill_ = 0;

    state_ = RxState::Hunting;
    bitCount_ = 0;
    SetSaveOutput(false);
    codewordText_.reserve(kTextReserve);
    assignmentText_.reserve(kTextReserve);
    samplesPerBit_ = spb;
    return 1;
}

void CMptDecoder::FreeBuffers() {
    samplesPerBit_ = 0;
    for (auto* table : {&sin0_, &cos0_, &sin1_, &cos1_}) std::vector<double>().swap(*table);
    for (auto& line : delay_) std::vector<double>().swap(line);
    std::vector<double>().swap(scatterX_);
    std::vector<double>().swap(scatterY_);
    scatterFill_ = 0;
}

void CMptDecoder::ProcessSamples(const double* samples, int count) {
    if (!samples || samplesPerBit_ == 0) return;
    for (int i = 0; i < count; ++i) Sample(samples[i]);
}

void CMptDecoder::Sample(double x) {
    const int spb = samplesPerBit_;
    const std::size_t k = static_cast<std::size_t>(tableIndex_ % spb);
    const std::size_t t = static_cast<std::size_t>(tableIndex_);
    sample_ = x;
    const double products[4] = {sin0_[t] * x, cos0_[t] * x, sin1_[t] * x, cos1_[t] * x};
    for (int c = 0; c < 4; ++c) {
        sum_[c] += products[c] - delay_[c][k];
        delay_[c][k] = products[c];
    }
    if (++tableIndex_ == tablePeriods_ * spb) tableIndex_ = 0;

    if (history_ & leavingMask_) --ones_;
    history_ = static_cast<std::uint16_t>(history_ << 1);
    toneMeasure_ = std::fabs(sum_[3]) + std::fabs(sum_[2]) - std::fabs(sum_[0]) - std::fabs(sum_[1]);
    if (toneMeasure_ > 0.0) {
        history_ |= 1u;
        ++ones_;
    }
    if (--countdown_ <= 0) {
        AddScatterPoint(ones_ > (spb - 1) / 2);
        countdown_ = ClockBit(history_, ones_, spb);
    }
}

void CMptDecoder::AddScatterPoint(bool one) {
    if (scatterX_.empty()) return;
    const std::size_t at = static_cast<std::size_t>(scatterFill_);
    scatterX_[at] = (one ? sum_[2] : sum_[0]) * kScatterXScale;
    scatterY_[at] = (kScatterYCentre - rand_.Next() % kScatterYSteps) * kScatterYStep;
    if (++scatterFill_ == kScatterBatch) {
        if (scatter_) scatter_->AddPoints(scatterX_.data(), scatterY_.data(), kScatterBatch);
        scatterFill_ = 0;
    }
}

int CMptDecoder::ClockBit(std::uint16_t h, int ones, int spb) {
    const int bit = ones > (spb - 1) / 2 ? 1 : 0;
    HandleBit(bit);
    if (!bit) return spb;
    // A 1 bit: the decisions either side of the window's centre should agree pairwise; the first
    // pair that does not shows on which side the tone started or ended, so the next bit instant
    // moves towards it.
    auto set = [h](int b) { return ((h >> b) & 1u) != 0; };
    if (!(set(5) && set(3))) return set(3) ? spb + 3 : spb - 3;
    if (!(set(6) && set(2))) return set(2) ? spb + 2 : spb - 2;
    if (!(set(7) && set(1))) return set(1) ? spb + 1 : spb - 1;
    return spb;
}

void CMptDecoder::HandleBit(int bit) {
    codewordText_.clear();
    assignmentText_.clear();
    w_[0] = static_cast<std::uint16_t>((w_[0] << 1) | (w_[1] >> 15));
    w_[1] = static_cast<std::uint16_t>((w_[1] << 1) | (w_[2] >> 15));
    w_[2] = static_cast<std::uint16_t>((w_[2] << 1) | (w_[3] >> 15));
    w_[3] = static_cast<std::uint16_t>((w_[3] << 1) | (bit ? 1u : 0u));
    ++bitCount_;
    if (state_ == RxState::Hunting)
        HuntStep();
    else
        CollectStep();
}

void CMptDecoder::HuntStep() {
    if (w_[3] != kMptSync && w_[3] != kMptSynt) {
        if (noSyncCount_ > kNoSyncBits) {
            noSyncCount_ = 0;
            SetSync(false);
        }
        ++noSyncCount_;
        return;
    }
    patternMet_ = w_[3];
    if (CheckCodeword(w_) == 0) {
        SetSync(true);
        noSyncCount_ = 0;
        if (w_[2] == kMptPreamble) codewordText_ += patternMet_ == kMptSync ? mpt_text::kCcsc : mpt_text::kDcsc;
        const int sys = SystemIdentity(w_);
        platform::AppendFormat(codewordText_, "SYS 0x%x ", static_cast<unsigned>(sys));
        codewordText_ += mpt_text::kBlankLines;
        if (sys != networkId_) {
            networkId_ = sys;
            if (notify_) notify_->PostNetId(sys);
        }
    }
    // Checked or not, the next 64 bits are taken as the codeword that follows the pattern.
    state_ = RxState::Collecting;
    bitCount_ = 0;
    if (SaveOutput()) AppendLog(files_.decoded, codewordText_);
}

void CMptDecoder::CollectStep() {
    SetSync(true);
    noSyncCount_ = 0;
    SetVoice(false);
    if (bitCount_ < kMptCodewordBits) return;
    if (CheckCodeword(w_) == 0) DecodeAddressCodeword();
    state_ = RxState::Hunting;
    bitCount_ = 0;
    if (SaveOutput()) AppendLog(files_.decoded, codewordText_);
}

std::uint16_t CMptDecoder::CheckCodeword(std::uint16_t w[4]) const {
    const std::uint16_t syndrome = MptSyndrome(w);
    if (syndrome == 0) return 0;
    return CorrectCodeword(syndrome, w) ? 0 : syndrome;
}

int CMptDecoder::CorrectCodeword(std::uint16_t syndrome, std::uint16_t w[4]) const {
    const int e = syndromes_[syndrome];
    if (e == 0) return 0;
    MptFlipBit(w, e);
    // An even number of errors: the pair starting at e.
    if ((syndrome & kMptSyndromeParity) == 0) MptFlipBit(w, e + 1);
    return 1;
}

void CMptDecoder::DecodeAddressCodeword() {
    MptMessageFields fields;
    fields.cat = Category(w_);
    fields.type = Type(w_);
    fields.func = Func(w_);
    fields.prefix = Prefix(w_);
    fields.ident1 = Ident1(w_);
    fields.sysdef = Sysdef(w_);
    AppendMptCategoryText(codewordText_, fields);
    if (!GtcFlagSet(w_))
        ChannelAssignment();
    else if (ClearPattern(w_))
        ClearCodeword();
}

void CMptDecoder::ChannelAssignment() {
    const int channel = GtcChannel(w_);
    const int prefix = Prefix(w_);
    const int to = Ident1(w_);
    const int from = Ident2(w_);
    assignmentText_ += mpt_text::kGtc;
    platform::AppendFormat(assignmentText_, "Channel 0x%x\t", static_cast<unsigned>(channel));
    platform::AppendFormat(assignmentText_, "CH: %d\t", channel);
    platform::AppendFormat(assignmentText_, " Prefix: 0x%x\t", static_cast<unsigned>(prefix));
    platform::AppendFormat(assignmentText_, " Tar: %d\t", to);
    platform::AppendFormat(assignmentText_, " Org: %d\t", from);
    if (channel != 0) {
        MptCallType type = MptCallType::Data;
        if (DataCall(w_)) {
            codewordText_ += mpt_text::kData;
        } else {
            type = MptCallType::Voice;
            SetVoice(true);
            assignmentText_ += mpt_text::kVoice;
            assignmentText_ += mpt_text::kVoiceEnd;
            AppendLog(files_.voice, assignmentText_);
        }
        if (table_) {
            table_->Append([&](MptCallRecord& r) {
                r.channel = channel;
                r.from = from;
                r.to = to;
                r.prefix = prefix;
                r.callType = type;
            });
        }
    }
    codewordText_ += mpt_text::kLineEnd;
}

void CMptDecoder::ClearCodeword() {
    const int channel = ClearChannel(w_);
    const int control = ClearControl(w_);
    std::string clear;
    platform::AppendFormat(clear, "CLEAR CHAN: 0x%x Control:0x%x %s\n", static_cast<unsigned>(channel),
            static_cast<unsigned>(control), LocalTimeText().c_str());
    codewordText_ += clear;
    codewordText_ += mpt_text::kClearEnd;
    codewordText_ += mpt_text::kLineEnd;
    assignmentText_ += clear;
    assignmentText_ += mpt_text::kLineEnd;
    controlChannel_ = control;
    trafficChannel_ = channel;
    if (notify_) notify_->PostChannelInfo(trafficChannel_, controlChannel_);
    if (SaveOutput()) AppendLog(files_.voice, assignmentText_);
}

void CMptDecoder::SetSync(bool sync) {
    if (sync == syncShown_) return;
    syncShown_ = sync;
    if (table_) table_->SetSyncText(sync ? kMptTextSync : kStatusTextNoSync);
}

void CMptDecoder::SetVoice(bool voice) {
    if (voice == voiceShown_) return;
    voiceShown_ = voice;
    if (table_) table_->SetVoiceText(voice ? kMptTextVoice : kStatusTextNoVoice);
}

void CMptDecoder::AppendLog(const std::string& path, const std::string& text) const {
    // A file that cannot be opened loses this text; decoding goes on.
    if (text.empty() || path.empty()) return;
    platform::AppendText(path, text);
}

std::string CMptDecoder::LocalTimeText() {
    if (clock_) return platform::FormatCtime(clock_->LocalNow());
    return platform::FormatCtimeLocal(std::time(nullptr));
}
