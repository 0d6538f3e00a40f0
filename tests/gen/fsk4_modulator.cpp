/*
 * Renders dibits as four-level FSK in several forms: scaled discriminator samples, sound-card
 * audio, complex baseband and a wave file. All of them start from Fsk4Frequency, which maps dibits
 * to levels and sums shaped pulses into a frequency in Hz. The discriminator forms add carrier
 * offset and noise to that frequency and then scale it; the baseband form passes it to FmModulate
 * and adds noise to the complex samples. Pulse tables are built once and shared, and random values
 * come from engines seeded by the caller's values. The bit, dibit and PN9 helpers serve code that
 * assembles frames.
 */
#include "tests/gen/fsk4_modulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "tests/gen/iq_wave.h"

namespace gen {
namespace {

constexpr double kPi = std::numbers::pi;
// Both pulse tables are computed with this value, so a mode with a different roll-off would need a
// table of its own.
constexpr double kRollOff = 0.2;

// In each row the outer deviation is three times the inner one, which lets Fsk4Frequency scale the
// levels 1 and 3 by innerHz alone. The first row is also what Fsk4Info returns for a mode it does
// not find.
constexpr Fsk4ModeInfo kModes[] = {
    {Fsk4Mode::Dmr, "DMR", 4800.0, 1944.0, 648.0, kRollOff, Fsk4Shaping::kRootRaisedCosine, 12500.0},
    {Fsk4Mode::Dpmr, "dPMR", 2400.0, 1050.0, 350.0, kRollOff, Fsk4Shaping::kRootRaisedCosine, 6250.0},
    {Fsk4Mode::Nxdn48, "NXDN48", 2400.0, 1050.0, 350.0, kRollOff, Fsk4Shaping::kRootRaisedCosineXSinx, 6250.0},
    {Fsk4Mode::Nxdn96, "NXDN96", 4800.0, 2400.0, 800.0, kRollOff, Fsk4Shaping::kRootRaisedCosineXSinx, 12500.0},
};

// Pulse tables: the pulse sampled every 1/kTableResolution symbol from t = 0 to kTableSpan.
constexpr int kTableResolution = 512;
// Must exceed the farthest pulse Fsk4Frequency looks up. Its span is held to 14 and its window
// reaches at most span + 1 = 15 symbols from the sample, which stays inside the table.
constexpr int kTableSpan = 16;

// Root raised cosine with unit area (its spectrum is 1 at 0 Hz), t in symbol periods.
double RrcPulse(double t, double a) {
    // The general formula is 0/0 at t = 0, so the limit is returned instead.
    if (std::fabs(t) < 1e-9) return 1.0 - a + 4.0 * a / kPi;
    // The denominator also vanishes at t = 1/(4a). With a roll-off of 0.2 that is 1.25 symbols,
    // which table entry 640 hits exactly (640 / 512), so the limit is needed here too.
    if (std::fabs(std::fabs(t) - 1.0 / (4.0 * a)) < 1e-9) {
        return a / std::sqrt(2.0) * ((1.0 + 2.0 / kPi) * std::sin(kPi / (4.0 * a)) + (1.0 - 2.0 / kPi) * std::cos(kPi / (4.0 * a)));
    }
    const double num = std::sin(kPi * t * (1.0 - a)) + 4.0 * a * t * std::cos(kPi * t * (1.0 + a));
    const double den = kPi * t * (1.0 - (4.0 * a * t) * (4.0 * a * t));
    return num / den;
}

// The root-raised-cosine amplitude spectrum (1 at 0 Hz), f in units of the symbol rate.
double RrcSpectrum(double f, double a) {
    f = std::fabs(f);
    const double lo = (1.0 - a) / 2.0;
    const double hi = (1.0 + a) / 2.0;
    if (f <= lo) return 1.0;
    if (f >= hi) return 0.0;
    // The square root makes a transmit and a receive filter of this shape multiply to a full
    // raised cosine. With a = 0.2 the spectrum is flat to 0.4, about 0.707 at 0.5 and zero from
    // 0.6.
    return std::sqrt(0.5 * (1.0 + std::cos(kPi / a * (f - lo))));
}

// Root raised cosine times (pi f T) / sin(pi f T), by numerical inverse transform of the (real, even)
// spectrum: p(t) = 2 * integral over 0..(1 + a)/2 of H(f) cos(2 pi f t) df.
double RrcXSinxPulse(double t, double a) {
    // Simpson's rule needs an even number of steps; its weights run 1, 4, 2, 4, ... 4, 1.
    constexpr int kSteps = 1200;  // Simpson over the occupied band
    const double hi = (1.0 + a) / 2.0;
    const double h = hi / kSteps;
    auto spectrum = [a](double f) {
        const double x = kPi * f;
        // x / sin(x) tends to 1 at zero frequency, where direct division would be 0/0. The band
        // ends at f = 0.6 for a = 0.2, well before sin(x) returns to zero at f = 1.
        const double inverseSinc = x < 1e-12 ? 1.0 : x / std::sin(x);
        return RrcSpectrum(f, a) * inverseSinc;
    };
    double sum = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        const double f = i * h;
        const double w = (i == 0 || i == kSteps) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sum += w * spectrum(f) * std::cos(2.0 * kPi * f * t);
    }
    return 2.0 * sum * h / 3.0;
}

// Both tables are filled on the first call, whichever shaping is requested, so that call also pays
// for the numerical integral at 8194 points. The two entries beyond 16 x 512 let interpolation
// reach t = 16 itself.
const std::vector<double>& PulseTable(Fsk4Shaping shaping) {
    static const std::vector<double> rrc = [] {
        std::vector<double> v(kTableSpan * kTableResolution + 2);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = RrcPulse(static_cast<double>(i) / kTableResolution, kRollOff);
        return v;
    }();
    static const std::vector<double> xsinx = [] {
        std::vector<double> v(kTableSpan * kTableResolution + 2);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = RrcXSinxPulse(static_cast<double>(i) / kTableResolution, kRollOff);
        return v;
    }();
    return shaping == Fsk4Shaping::kRootRaisedCosineXSinx ? xsinx : rrc;
}

// The looked-up shaping is not resolved again, so each row of kModes must name a concrete shape.
Fsk4Shaping Resolve(Fsk4Mode mode, Fsk4Shaping shaping) {
    return shaping == Fsk4Shaping::kModeDefault ? Fsk4Info(mode).shaping : shaping;
}

// The pulse is even, so only t >= 0 is stored and the sign is dropped. t = -1.5 reads entry 768
// directly, while t = 0.001 lies 0.512 of the way from entry 0 to entry 1. Beyond the table the
// pulse counts as zero.
double TablePulse(const std::vector<double>& table, double t) {
    const double x = std::fabs(t) * kTableResolution;
    const std::size_t i = static_cast<std::size_t>(x);
    if (i + 1 >= table.size()) return 0.0;
    const double frac = x - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Symbol times, sample counts and the waveform all use this rate, so they stay in step under a
// clock error: +100 ppm turns 4800 into 4800.48 symbols/s.
double EffectiveRate(const Fsk4Options& options) {
    return Fsk4Info(options.mode).symbolRate * (1.0 + options.impairments.clockErrorPpm * 1e-6);
}

// White Gaussian noise of the discriminator forms, Hz rms.
double DiscriminatorNoiseHz(const Fsk4Options& options) {
    const Fsk4Impairments& im = options.impairments;
    if (im.noiseSigma > 0.0) return im.noiseSigma;
    if (std::isfinite(im.snrDb)) return Fsk4Info(options.mode).outerHz / std::pow(10.0, im.snrDb / 20.0);
    return 0.0;
}

// The discriminator-form frequency at 48,000 samples/s: shaped levels, carrier offset and noise.
std::vector<double> DiscriminatorHz(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options) {
    std::vector<double> f = Fsk4Frequency(dibits, options, kFsk4AudioRate);
    const double sigma = DiscriminatorNoiseHz(options);
    // Seeded afresh on each call, so equal inputs give equal noise. The standard leaves the
    // algorithm of normal_distribution to the library, so the values can differ between library
    // implementations.
    std::mt19937_64 engine(options.impairments.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (auto& v : f) {
        v += options.impairments.carrierOffsetHz;
        if (sigma > 0.0) v += sigma * normal(engine);
    }
    return f;
}

}  // namespace

const Fsk4ModeInfo& Fsk4Info(Fsk4Mode mode) {
    for (const auto& m : kModes)
        if (m.mode == mode) return m;
    return kModes[0];
}

// The high bit of a dibit is the sign and the low bit selects the outer level: 1, 0, 2, 3 become
// +3, +1, -1, -3. SignImage and InvertDibits rely on this.
int Fsk4Level(std::uint8_t dibit) {
    switch (dibit & 3u) {
        case 1: return 3;
        case 0: return 1;
        case 2: return -1;
        default: return -3;
    }
}

// Reverses Fsk4Level and also accepts levels between the nominal ones: 0 counts as +1, while 2 and
// -2 go to the outer levels.
std::uint8_t Fsk4Dibit(int level) {
    if (level >= 2) return 1;
    if (level >= 0) return 0;
    if (level > -2) return 2;
    return 3;
}

std::vector<int> Fsk4Levels(const std::vector<std::uint8_t>& dibits) {
    std::vector<int> v(dibits.size());
    for (std::size_t i = 0; i < dibits.size(); ++i) v[i] = Fsk4Level(dibits[i]);
    return v;
}

// The first symbol comes from the highest two bits in use: 0x5FF77D with 12 symbols gives 1 1 3 3
// 3 3 1 3 1 3 3 1. At most 32 symbols are allowed, since a shift by 64 is undefined.
std::vector<std::uint8_t> WordDibits(std::uint64_t word, int symbols) {
    std::vector<std::uint8_t> d(static_cast<std::size_t>(std::max(symbols, 0)));
    for (int i = 0; i < symbols; ++i) d[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((word >> (2 * (symbols - 1 - i))) & 3u);
    return d;
}

// The first bit of each pair becomes the high bit; an odd bit at the end is dropped.
std::vector<std::uint8_t> BitsToDibits(const std::vector<std::uint8_t>& bits) {
    std::vector<std::uint8_t> d(bits.size() / 2);
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<std::uint8_t>(((bits[2 * i] & 1u) << 1) | (bits[2 * i + 1] & 1u));
    return d;
}

std::vector<std::uint8_t> DibitsToBits(const std::vector<std::uint8_t>& dibits) {
    std::vector<std::uint8_t> b(dibits.size() * 2);
    for (std::size_t i = 0; i < dibits.size(); ++i) {
        b[2 * i] = static_cast<std::uint8_t>((dibits[i] >> 1) & 1u);
        b[2 * i + 1] = static_cast<std::uint8_t>(dibits[i] & 1u);
    }
    return b;
}

std::string SignImage(const std::vector<std::uint8_t>& dibits) {
    std::string s(dibits.size(), '1');
    for (std::size_t i = 0; i < dibits.size(); ++i)
        if (dibits[i] & 2u) s[i] = '3';
    return s;
}

std::vector<std::uint8_t> InvertDibits(const std::vector<std::uint8_t>& dibits) {
    std::vector<std::uint8_t> d(dibits);
    // Toggling the sign bit swaps +3 with -3 and +1 with -1, as a discriminator of reversed
    // polarity would.
    for (auto& v : d) v = static_cast<std::uint8_t>((v ^ 2u) & 3u);
    return d;
}

// Bit 0 leaves, and bit 0 XOR bit 4 enters at bit 8. From 0x1FF the first step outputs 1 and
// leaves 0x0FF, so the first nine outputs are ones. A zero state would produce zeros for ever.
int Pn9::Next() {
    const int out = static_cast<int>(state_ & 1u);
    const std::uint32_t feedback = (state_ ^ (state_ >> 4)) & 1u;
    state_ = (state_ >> 1) | (feedback << 8);
    return out;
}

std::vector<std::uint8_t> Pn9Bits(std::uint32_t seed, std::size_t count) {
    Pn9 pn(seed);
    std::vector<std::uint8_t> bits(count);
    for (auto& b : bits) b = static_cast<std::uint8_t>(pn.Next());
    return bits;
}

// The large multiplier keeps neighbouring seeds far apart, so small counter values under one seed
// do not coincide with those under the next.
std::vector<std::uint8_t> Fsk4FillerBits(std::uint64_t seed, std::uint64_t counter, std::size_t count) {
    // Each piece has its own engine, so that a builder's pieces do not depend on their order.
    std::mt19937_64 engine(seed * 0x100000001B3ULL + counter);
    std::vector<std::uint8_t> bits(count);
    for (auto& b : bits) b = static_cast<std::uint8_t>(engine() >> 63);
    return bits;
}

double Fsk4Pulse(Fsk4Mode mode, Fsk4Shaping shaping, double t) {
    return TablePulse(PulseTable(Resolve(mode, shaping)), t);
}

double Fsk4SymbolTime(std::size_t k, const Fsk4Options& options) {
    return (options.leadSymbols + options.impairments.timingPhase + static_cast<double>(k)) / EffectiveRate(options);
}

// The result can be fractional. At 4800 symbols/s and 48,000 samples/s, with 8 lead symbols and no
// timing phase or clock error, symbol 3 is centred on sample 110.
double Fsk4SymbolCentreSample(std::size_t k, const Fsk4Options& options, double sampleRate) {
    return Fsk4SymbolTime(k, options) * sampleRate;
}

std::size_t Fsk4SampleCount(std::size_t symbols, const Fsk4Options& options, double sampleRate) {
    // The zero case is separate because symbols - 1 would wrap round in an unsigned type.
    const double last = symbols == 0 ? 0.0 : static_cast<double>(symbols - 1);
    const double span = options.leadSymbols + options.impairments.timingPhase + last + options.tailSymbols;
    const double seconds = std::max(span, 0.0) / EffectiveRate(options);
    return static_cast<std::size_t>(std::ceil(seconds * sampleRate)) + 1;
}

std::vector<double> Fsk4Frequency(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                                  double sampleRate) {
    const Fsk4ModeInfo& info = Fsk4Info(options.mode);
    const std::vector<double>& table = PulseTable(Resolve(options.mode, options.shaping));
    const int span = std::clamp(options.spanSymbols, 1, kTableSpan - 2);
    const double hzPerUnit = info.innerHz * options.deviationScale * (options.impairments.invert ? -1.0 : 1.0);
    const double rate = EffectiveRate(options);
    const double origin = options.leadSymbols + options.impairments.timingPhase;
    // Signed on purpose: the lead-in gives negative symbol numbers, and an empty stream gives last
    // = -1, so no symbol contributes and the output is 0 Hz.
    const long long last = static_cast<long long>(dibits.size()) - 1;
    const std::vector<int> levels = Fsk4Levels(dibits);

    std::vector<double> f(Fsk4SampleCount(dibits.size(), options, sampleRate), 0.0);
    for (std::size_t n = 0; n < f.size(); ++n) {
        // u: time in symbol periods measured from symbol 0's centre.
        const double u = static_cast<double>(n) / sampleRate * rate - origin;
        const long long centre = static_cast<long long>(std::floor(u));
        // The truncated pulse train is normalised by its own sum at this instant, so that a run of
        // one level gives exactly that level (unit DC gain despite the cut tails).
        double sum = 0.0, norm = 0.0;
        // u lies between centre and centre + 1, so the extra symbol at the top gives equal numbers
        // of pulses on either side.
        for (long long k = centre - span; k <= centre + span + 1; ++k) {
            const double p = TablePulse(table, u - static_cast<double>(k));
            norm += p;
            // The pulse has already been added to norm, so positions outside the stream act as
            // level 0. Skipping them earlier would scale the few remaining pulses up and hold a
            // level through the lead-in and tail instead of fading to 0 Hz.
            if (k < 0 || k > last) continue;
            sum += levels[static_cast<std::size_t>(k)] * p;
        }
        f[n] = norm != 0.0 ? sum / norm * hzPerUnit : 0.0;
    }
    return f;
}

// 2 pi / frontEndRate turns Hz into the phase step per sample at the front-end rate. That rate
// affects only the scaling here; the samples of Fsk4Ring3 remain at kFsk4AudioRate.
double Fsk4Ring3PerHz(double frontEndRate) { return kFsk4DiscriminatorScale * 2.0 * kPi / frontEndRate; }

std::vector<double> Fsk4Ring3(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                              double frontEndRate) {
    std::vector<double> v = DiscriminatorHz(dibits, options);
    const double perHz = Fsk4Ring3PerHz(frontEndRate);
    for (auto& x : v) x *= perHz;
    return v;
}

std::vector<std::vector<double>> Fsk4Ring3Blocks(const std::vector<double>& ring3, std::size_t blockSize) {
    std::vector<std::vector<double>> blocks;
    // A block size of zero would never advance the loop below.
    if (blockSize == 0) return blocks;
    for (std::size_t start = 0; start < ring3.size(); start += blockSize) {
        // Every block has the full size, with zeros filling the last: 2500 samples in blocks of
        // 1024 give three blocks, the third holding 452 samples.
        std::vector<double> b(blockSize, 0.0);
        const std::size_t n = std::min(blockSize, ring3.size() - start);
        std::copy(ring3.begin() + static_cast<std::ptrdiff_t>(start),
                  ring3.begin() + static_cast<std::ptrdiff_t>(start + n), b.begin());
        blocks.push_back(std::move(b));
    }
    return blocks;
}

std::vector<float> Fsk4SoundCard(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options) {
    const std::vector<double> hz = DiscriminatorHz(dibits, options);
    const double perHz = kFsk4SoundCardOuter / Fsk4Info(options.mode).outerHz;
    std::vector<float> v(hz.size());
    // The outer deviation maps to kFsk4SoundCardOuter; pulse overshoot, offset or noise beyond
    // full scale is clipped.
    for (std::size_t i = 0; i < hz.size(); ++i) v[i] = static_cast<float>(std::clamp(hz[i] * perHz, -1.0, 1.0));
    return v;
}

std::vector<std::int32_t> Fsk4SoundCardInts(const std::vector<float>& audio) {
    std::vector<std::int32_t> v(audio.size());
    // The cast truncates towards zero: 0.5 becomes 2048, and anything smaller in size than 1/4096
    // becomes 0.
    for (std::size_t i = 0; i < audio.size(); ++i) v[i] = static_cast<std::int32_t>(audio[i] * 4096.0f);
    return v;
}

double Fsk4BasebandNoiseSigma(Fsk4Mode mode, double snrDb, double amplitude, double sampleRate) {
    // Complex noise of sigma per component has power 2 sigma^2 spread over sampleRate; the part in
    // the channel bandwidth B is 2 sigma^2 B / sampleRate.
    const double bandwidth = Fsk4Info(mode).channelHz;
    // Solves snr = amplitude^2 / (2 sigma^2 B / sampleRate) for sigma. Amplitude 1, 48,000
    // samples/s, B = 12,500 Hz and 20 dB give about 0.139.
    return amplitude * std::sqrt(sampleRate / (2.0 * bandwidth * std::pow(10.0, snrDb / 10.0)));
}

IqBuffer Fsk4Baseband(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                      const Fsk4BasebandOptions& baseband) {
    // The pulses are evaluated directly at the baseband rate, so no resampling follows.
    std::vector<double> f = Fsk4Frequency(dibits, options, baseband.sampleRate);
    for (auto& v : f) v += options.impairments.carrierOffsetHz;
    IqBuffer x = FmModulate(f, baseband.sampleRate, baseband.amplitude, baseband.startPhase);
    if (baseband.offsetHz != 0.0) FrequencyShift(x, baseband.offsetHz, baseband.sampleRate);
    const Fsk4Impairments& im = options.impairments;
    double sigma = 0.0;
    if (im.noiseSigma > 0.0) {
        sigma = im.noiseSigma;
    } else if (std::isfinite(im.snrDb)) {
        sigma = Fsk4BasebandNoiseSigma(options.mode, im.snrDb, baseband.amplitude, baseband.sampleRate);
    }
    // Noise comes after the frequency shift and so is independent of offsetHz.
    if (sigma > 0.0) AddWhiteNoise(x, sigma, im.seed);
    return x;
}

bool WriteFsk4Wave(const std::string& path, const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                   const Fsk4BasebandOptions& baseband, int bitsPerSample) {
    const IqBuffer x = Fsk4Baseband(dibits, options, baseband);
    // The signal is generated at the exact rate but the file is given the rate rounded to an
    // integer, so the two agree only for whole-number rates.
    return WriteIqWave(path, ToComplexFloat(x), static_cast<int>(std::lround(baseband.sampleRate)), bitsPerSample);
}

}  // namespace gen
