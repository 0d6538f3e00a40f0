/*
 * Carries ACARS frame fields through bytes, bits and MSK audio to an AM carrier, each stage a free
 * function whose result feeds the next. MakeAcarsBurst frames the checked text, AcarsBits puts the
 * pre-key ones in front, AcarsMskAudio picks tones from bit changes and AcarsAm adds the carrier.
 * No state survives a call, and the noise depends on the seed passed in.
 */
#include "tests/gen/acars_signal.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace gen {

namespace {

constexpr std::uint8_t kSoh = 0x01, kStx = 0x02, kEtx = 0x03, kEtb = 0x17, kSyn = 0x16, kDel = 0x7F;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSameBitHz = 2400.0;
constexpr double kChangedBitHz = 1200.0;
constexpr std::size_t kAddressChars = 7;

// Adding parity here lets the control constants stay plain 7-bit values: ETX 0x03 has two ones and
// goes out as 0x83, STX 0x02 has one and is unchanged.
void Put(std::vector<std::uint8_t>& out, char c) { out.push_back(AcarsOddParity(static_cast<std::uint8_t>(c))); }
void PutText(std::vector<std::uint8_t>& out, const std::string& s) {
    for (char c : s) Put(out, c);
}

std::vector<std::uint8_t> Checked(const AcarsFrame& f) {
    std::vector<std::uint8_t> t;
    Put(t, f.mode);
    // Cutting to seven first keeps the subtraction below from wrapping; "N12345" becomes
    // ".N12345".
    std::string address = f.address.substr(0, kAddressChars);
    address.insert(0, kAddressChars - address.size(), '.');
    PutText(t, address);
    Put(t, f.acknowledge);
    PutText(t, f.label);
    Put(t, f.blockId);
    if (!f.noText) {
        Put(t, static_cast<char>(kStx));
        if (f.downlink) {
            PutText(t, f.number);
            PutText(t, f.flightId);
        }
        PutText(t, f.text);
    }
    Put(t, static_cast<char>(f.etb ? kEtb : kEtx));
    return t;
}

}  // namespace

std::uint8_t AcarsOddParity(std::uint8_t c) {
    c &= 0x7F;
    return static_cast<std::uint8_t>((std::popcount(c) & 1) ? c : (c | 0x80));
}

std::uint16_t AcarsBcs(const std::uint8_t* bytes, std::size_t n) {
    // x^16 + x^12 + x^5 + 1, least significant bit first: the register shifts right.
    std::uint16_t crc = 0;
    // The register starts at 0 and is not inverted at the end, so n = 0 gives 0; the single byte
    // 0x01 gives 0x1189.
    for (std::size_t i = 0; i < n; ++i) {
        for (int b = 0; b < 8; ++b) {
            const bool in = ((bytes[i] >> b) & 1) != 0;
            const bool out = (crc & 1) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (in != out) crc ^= 0x8408;
        }
    }
    return crc;
}

std::vector<std::uint8_t> AcarsCheckedText(const AcarsFrame& frame) {
    std::vector<std::uint8_t> t = Checked(frame);
    const std::uint16_t bcs = AcarsBcs(t.data(), t.size());
    // The check bytes use all eight bits, so they bypass Put; a parity bit would overwrite part of
    // the CRC.
    t.push_back(static_cast<std::uint8_t>(bcs & 0xFF));
    t.push_back(static_cast<std::uint8_t>(bcs >> 8));
    return t;
}

AcarsBurst MakeAcarsBurst(const AcarsFrame& frame) {
    AcarsBurst b;
    Put(b.bytes, '+');
    Put(b.bytes, '*');
    Put(b.bytes, static_cast<char>(kSyn));
    Put(b.bytes, static_cast<char>(kSyn));
    Put(b.bytes, static_cast<char>(kSoh));
    b.textStart = b.bytes.size();
    const std::vector<std::uint8_t> t = AcarsCheckedText(frame);
    // The 2 taken off is the check sequence, which makes BcsIndex land on its low byte.
    b.textBytes = t.size() - 2;
    b.bytes.insert(b.bytes.end(), t.begin(), t.end());
    Put(b.bytes, static_cast<char>(kDel));
    return b;
}

std::vector<int> AcarsBits(const std::vector<std::uint8_t>& bytes, int preKeyBits) {
    std::vector<int> bits(static_cast<std::size_t>(preKeyBits > 0 ? preKeyBits : 0), 1);
    for (std::uint8_t byte : bytes)
        for (int b = 0; b < 8; ++b) bits.push_back((byte >> b) & 1);
    return bits;
}

std::vector<double> AcarsMskAudio(const std::vector<int>& bits, const AcarsAudioOptions& o) {
    const double bitRate = kAcarsBitRate * (1.0 + o.clockErrorPpm * 1e-6);
    const std::size_t before = static_cast<std::size_t>(std::lround(o.silenceBefore * o.sampleRate));
    // Rounding up keeps the tail of the last bit: 100 bits at 16000 samples/s need 666.7 samples
    // and get 667.
    const std::size_t body = static_cast<std::size_t>(std::ceil(static_cast<double>(bits.size()) * o.sampleRate / bitRate));
    const std::size_t after = static_cast<std::size_t>(std::lround(o.silenceAfter * o.sampleRate));
    std::vector<double> a(before + body + after, 0.0);
    // The phase is integrated exactly over each sample period, so a bit boundary inside a sample
    // is placed where it falls.
    const double phase0 = o.startPhase + (o.invert ? std::numbers::pi : 0.0);
    auto toneOf = [&](std::size_t k) {
        const int previous = k == 0 ? 1 : bits[k - 1];
        return bits[k] == previous ? kSameBitHz : kChangedBitHz;
    };
    // Phase (in cycles) at the start of each bit.
    std::vector<double> cyclesAt(bits.size() + 1, 0.0);
    // The running sum carries the phase across tone changes; with no clock error a bit adds 1
    // cycle at 2400 Hz or 0.5 at 1200 Hz.
    for (std::size_t k = 0; k < bits.size(); ++k) cyclesAt[k + 1] = cyclesAt[k] + toneOf(k) / bitRate;
    for (std::size_t n = 0; n < body; ++n) {
        const double t = static_cast<double>(n) / o.sampleRate;
        const double kf = t * bitRate;
        const std::size_t k = static_cast<std::size_t>(kf);
        // Rounding in t * bitRate could reach the bit count, and bits[k] would then read past the
        // end.
        if (k >= bits.size()) break;
        const double cycles = cyclesAt[k] + toneOf(k) * (t - static_cast<double>(k) / bitRate);
        a[before + n] = o.amplitude * std::cos(kTwoPi * std::fmod(cycles, 1.0) + phase0);
    }
    return a;
}

std::vector<double> AcarsAudioOf(const std::vector<AcarsFrame>& frames, const AcarsAudioOptions& options) {
    std::vector<double> all;
    for (const AcarsFrame& f : frames) {
        // Each burst starts afresh at startPhase with its own silences, so the default options
        // leave 320 zero samples between two bursts.
        const std::vector<double> one = AcarsMskAudio(AcarsBits(MakeAcarsBurst(f).bytes), options);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

IqBuffer AcarsAm(const std::vector<double>& audio, double depth, double amplitude, double offsetHz, double sampleRate,
                 double noiseRms, std::uint64_t seed) {
    IqBuffer x = AmModulate(audio, depth, amplitude);
    // The audio is not resampled on the way, so sampleRate has to be the rate it was made at.
    FrequencyShift(x, offsetHz, sampleRate);
    if (noiseRms > 0.0) AddWhiteNoise(x, noiseRms, seed);
    return x;
}

}  // namespace gen
