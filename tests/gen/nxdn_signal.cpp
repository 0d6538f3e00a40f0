/*
 * Builds an NXDN dibit stream piece by piece and reads frames back out of it. NxdnStreamBuilder
 * appends preamble, filler and frames to one dibit vector, and for each frame keeps a record of
 * what went in, with its offset, for a test to compare against. The read functions take that
 * offset and undo polarity and scrambling with the same PN bits AddFrame used. Sign changes are an
 * XOR with 2 throughout, so applying one twice cancels it and their order does not matter.
 */
#include "tests/gen/nxdn_signal.h"

#include <algorithm>

namespace gen {
namespace {

// Dibits 01 01 11 11: +3 +3 -3 -3.
constexpr std::uint8_t kPreamblePattern[4] = {1, 1, 3, 3};

// Built once, on first use, and shared by the builder and the readers. It covers the 192 - 10 =
// 182 symbols after the FSW, so indexing it by symbol minus 10 restarts the sequence in every
// frame.
const std::vector<std::uint8_t>& Scrambler() {
    static const std::vector<std::uint8_t> bits = Pn9Bits(kNxdnScramblerSeed, kNxdnFrameDibits - kNxdnFswDibits);
    return bits;
}

}  // namespace

Fsk4Mode NxdnMode(NxdnRate rate) { return rate == NxdnRate::Nxdn48 ? Fsk4Mode::Nxdn48 : Fsk4Mode::Nxdn96; }

// The parity covers just the upper four bits. For kNxdnVoiceOutbound {2, 2, 3, 1} upper is 1010,
// its parity 0, and the byte 0xA0 + 0x0C + 0x02 = 0xAE.
std::uint8_t NxdnLichByte(const NxdnLich& lich) {
    const unsigned upper = ((static_cast<unsigned>(lich.rfChannel) & 3u) << 2) | (static_cast<unsigned>(lich.functional) & 3u);
    const unsigned parity = ((upper >> 3) ^ (upper >> 2) ^ (upper >> 1) ^ upper) & 1u;
    return static_cast<std::uint8_t>((upper << 4) | ((static_cast<unsigned>(lich.option) & 3u) << 2) |
                                     ((static_cast<unsigned>(lich.direction) & 1u) << 1) | parity);
}

std::array<std::uint8_t, kNxdnLichDibits> NxdnLichDibits(const NxdnLich& lich) {
    const std::uint8_t byte = NxdnLichByte(lich);
    std::array<std::uint8_t, kNxdnLichDibits> d{};
    for (int i = 0; i < kNxdnLichDibits; ++i)
        d[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((((byte >> (7 - i)) & 1u) << 1) | 1u);
    return d;
}

std::vector<std::uint8_t> NxdnScramblerBits() { return Scrambler(); }

NxdnStreamBuilder::NxdnStreamBuilder(NxdnRate rate, std::uint64_t seed, std::uint64_t voiceSeed)
    : rate_(rate), seed_(seed), voice_seed_(voiceSeed) {}

void NxdnStreamBuilder::AddPreamble(int symbols) {
    for (int i = 0; i < symbols; ++i) dibits_.push_back(kPreamblePattern[i % 4]);
}

void NxdnStreamBuilder::AddFiller(int symbols) {
    // The counter gives each filler request its own number, SACCH and data payloads included, so
    // adding or removing one call changes the pseudo-random bits of later ones. A negative count
    // is clamped before it becomes a size.
    const std::vector<std::uint8_t> bits = Fsk4FillerBits(seed_, fill_counter_++, static_cast<std::size_t>(2 * std::max(symbols, 0)));
    const std::vector<std::uint8_t> d = BitsToDibits(bits);
    dibits_.insert(dibits_.end(), d.begin(), d.end());
}

void NxdnStreamBuilder::AddFrame(const NxdnFrameSpec& spec) {
    NxdnFrameRecord rec;
    // Taken before anything is appended, so it is the index where this frame will begin.
    rec.offset = dibits_.size();
    rec.kind = spec.kind;
    rec.lich = NxdnLichByte(spec.lich);
    rec.inverted = spec.invertPolarity;
    rec.scrambled = spec.scramble;

    std::vector<std::uint8_t> frame = WordDibits(kNxdnFsw, kNxdnFswDibits);
    const auto lich = NxdnLichDibits(spec.lich);
    frame.insert(frame.end(), lich.begin(), lich.end());
    // A SACCH of any length other than 60 bits is replaced by filler, not padded or cut, which
    // keeps the frame layout fixed.
    rec.sacch = spec.sacch.size() == kNxdnSacchBits ? spec.sacch : Fsk4FillerBits(seed_, fill_counter_++, kNxdnSacchBits);
    const std::vector<std::uint8_t> sacch = BitsToDibits(rec.sacch);
    frame.insert(frame.end(), sacch.begin(), sacch.end());

    if (spec.kind == NxdnFrameKind::Voice) {
        rec.firstFrame = static_cast<int>(sent_.voice.size());
        for (int k = 0; k < kNxdnVoiceFrames; ++k) {
            const int index = static_cast<int>(sent_.voice.size());
            // Sets missing from spec.params are seeded by the running voice index: with voiceSeed
            // 2000 the sixth AMBE frame of the stream uses 2005, even if earlier ones had explicit
            // parameters.
            const AmbeParams p = static_cast<std::size_t>(k) < spec.params.size()
                                     ? spec.params[static_cast<std::size_t>(k)]
                                     : AmbeRandomParams(voice_seed_ + static_cast<std::uint64_t>(index));
            AmbeFrame f = AmbeFrameFromParams(p);
            // The hook runs before the dibits are made, so its changes are both sent and recorded
            // in sent_.voice, while sent_.params keeps the parameters from before the hook.
            if (spec.frameHook) spec.frameHook(index, f);
            const AmbeDibits d = AmbeFrameToDibits(f);
            frame.insert(frame.end(), d.begin(), d.end());
            sent_.voice.push_back(f);
            sent_.params.push_back(p);
        }
    } else {
        rec.data = spec.data.size() == kNxdnDataBits ? spec.data : Fsk4FillerBits(seed_, fill_counter_++, kNxdnDataBits);
        const std::vector<std::uint8_t> d = BitsToDibits(rec.data);
        frame.insert(frame.end(), d.begin(), d.end());
    }

    if (spec.scramble) {
        const std::vector<std::uint8_t>& pn = Scrambler();
        for (std::size_t i = kNxdnFswDibits; i < frame.size(); ++i)
            if (pn[i - kNxdnFswDibits]) frame[i] ^= 2u;
    }
    // Done last and over the whole frame, since the FSW must be inverted too although scrambling
    // skipped it.
    if (spec.invertPolarity)
        for (auto& d : frame) d ^= 2u;
    dibits_.insert(dibits_.end(), frame.begin(), frame.end());
    sent_.frames.push_back(std::move(rec));
}

void NxdnStreamBuilder::AddFrames(int count, const NxdnFrameSpec& spec) {
    for (int i = 0; i < count; ++i) AddFrame(spec);
}

// Requires k in 0..3: the last dibit of frame 3 is symbol 48 + 108 + 35 = 191, which uses PN bit
// 181, the last one. Positions past the end of the stream read as 0 before the sign corrections.
AmbeDibits NxdnVoiceFrameDibits(const std::vector<std::uint8_t>& dibits, std::size_t frameOffset, int k,
                                bool inverted, bool descramble) {
    AmbeDibits out{};
    const std::vector<std::uint8_t>& pn = Scrambler();
    for (int i = 0; i < kAmbeFrameDibits; ++i) {
        const std::size_t pos = static_cast<std::size_t>(kNxdnPayloadDibit + kAmbeFrameDibits * k + i);
        std::uint8_t v = frameOffset + pos < dibits.size() ? dibits[frameOffset + pos] : 0;
        if (inverted) v ^= 2u;
        if (descramble && pn[pos - kNxdnFswDibits]) v ^= 2u;
        out[static_cast<std::size_t>(i)] = v;
    }
    return out;
}

// Descrambles unconditionally, so it expects a frame built with scramble set.
std::uint8_t NxdnReadLich(const std::vector<std::uint8_t>& dibits, std::size_t frameOffset, bool inverted) {
    const std::vector<std::uint8_t>& pn = Scrambler();
    unsigned byte = 0;
    for (int i = 0; i < kNxdnLichDibits; ++i) {
        const std::size_t pos = frameOffset + kNxdnFswDibits + static_cast<std::size_t>(i);
        std::uint8_t v = pos < dibits.size() ? dibits[pos] : 0;
        if (inverted) v ^= 2u;
        if (pn[static_cast<std::size_t>(i)]) v ^= 2u;
        // Only the high bit of the dibit carries the LICH bit; the low one is ignored.
        byte = (byte << 1) | ((v >> 1) & 1u);
    }
    return static_cast<std::uint8_t>(byte);
}

}  // namespace gen
