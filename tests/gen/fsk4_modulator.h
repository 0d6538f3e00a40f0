#pragma once
// Four-level FSK as DMR, dPMR, NXDN48 and NXDN96 send it. Each symbol is a dibit (first bit high):
// 01 -> +3, 00 -> +1, 10 -> -1, 11 -> -3. The level times the mode's inner deviation (Hz per unit)
// is the instantaneous carrier frequency, shaped by the mode's pulse:
//
//   mode    symbols/s  deviation outer / inner   shaping
//   DMR     4800       +-1944 / +-648 Hz         root raised cosine, roll-off 0.2
//   NXDN96  4800       +-2400 / +-800 Hz         root raised cosine 0.2 with the x / sin(x) shaping
//   NXDN48  2400       +-1050 / +-350 Hz         root raised cosine 0.2 with the x / sin(x) shaping
//   dPMR    2400       +-1050 / +-350 Hz         root raised cosine, roll-off 0.2
//
// The x / sin(x) shaping is P(f) = (pi f T) / sin(pi f T) over the raised-cosine band, T the symbol
// period. Every pulse has unit DC gain: a long run of one level settles at level x inner deviation.
//
// Timing: symbol k (k = 0, 1, ...) has its pulse centred at t_k = (leadSymbols + timingPhase + k) / R
// seconds after the first output sample, R = symbol rate x (1 + clockErrorPpm 1e-6). Before the
// first and after the last symbol the frequency relaxes to 0 (unmodulated carrier).
//
// Outputs:
//  (a) Ring3: what CFskFrontEnd pushes into ring 3, at 48,000 samples/s. Its discriminator returns
//      twice the phase step per input sample, so a frequency f gives 2 x 2 pi f / Fs, Fs the input
//      rate the front end runs at (1,024,000 by default); resampling keeps that scale. At
//      Fs = 1,024,000 that is 1.2272e-5 per Hz: DMR +3 = 0.023855 (x 131,072 in the decode thread
//      = 3127), NXDN96 +3 = 0.029452 (x 16,384 = 482), NXDN48 and dPMR +3 = 0.012885 (x 131,072 =
//      1689, x 16,384 = 211). The front end's channel filter is not modelled.
//  (b) SoundCard: a discriminator output as a sound card delivers it, floats in [-1, 1] at 48,000
//      samples/s, scaled so that the outer level (+3) is 0.75 (kFsk4SoundCardOuter); the
//      demodulation agent multiplies by 4096, so +3 reaches the decoder as 3072. Clipped to [-1, 1].
//  (c) Baseband: complex baseband at a given rate (1,024,000 by default) with the channel at a given
//      offset from the tuned frequency (plus the carrier error), for a front end or the file source.
//  (d) WriteFsk4Wave: (c) as an I/Q RIFF WAVE file (iq_wave.h).
//
// Impairments: fractional timing phase, symbol-clock error, carrier offset, inversion (every level
// negated, as a receiver with the opposite sideband sees it) and white Gaussian noise. The noise is
// given as an SNR or as an absolute sigma (the sigma wins when positive):
//  - (a) and (b): noise on the discriminator output, white at 48,000 samples/s; snrDb is
//    20 log10(outer deviation / rms noise in Hz); noiseSigma is in Hz.
//  - (c) and (d): complex noise on I and Q; snrDb is the carrier-to-noise ratio in the mode's channel
//    bandwidth (12.5 kHz for DMR and NXDN96, 6.25 kHz for NXDN48 and dPMR); noiseSigma is the rms
//    per component in sample units.
//
// Also here: dibit/level helpers, sync-word dibits and their sign images, and the 9-stage PN
// sequence that dPMR and NXDN scramble with.

#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/gen/baseband.h"

namespace gen {

enum class Fsk4Mode { Dmr, Dpmr, Nxdn48, Nxdn96 };

enum class Fsk4Shaping {
    kModeDefault,           // the mode's own shaping (table above)
    kRootRaisedCosine,      // root raised cosine alone
    kRootRaisedCosineXSinx  // root raised cosine with P(f) = (pi f T) / sin(pi f T)
};

struct Fsk4ModeInfo {
    Fsk4Mode mode;
    const char* name;
    double symbolRate;   // symbols/s
    double outerHz;      // +3
    double innerHz;      // +1 (Hz per level unit)
    double rollOff;      // of the root raised cosine
    Fsk4Shaping shaping; // kRootRaisedCosine or kRootRaisedCosineXSinx
    double channelHz;    // channel bandwidth used for the baseband SNR
};
const Fsk4ModeInfo& Fsk4Info(Fsk4Mode mode);

// Samples/s of the ring-3 and sound-card forms.
inline constexpr double kFsk4AudioRate = 48000.0;
// The front end's input rate assumed by the ring-3 form unless given.
inline constexpr double kFsk4FrontEndRate = 1024000.0;
// The sound-card level of the outer symbol.
inline constexpr double kFsk4SoundCardOuter = 0.75;
// CFskFrontEnd's discriminator factor (twice the phase step).
inline constexpr double kFsk4DiscriminatorScale = 2.0;

// ---- Dibits, levels and words -----------------------------------------------------------------------

// 01 -> +3, 00 -> +1, 10 -> -1, 11 -> -3 (dibit & 3).
int Fsk4Level(std::uint8_t dibit);
// The inverse: +3 -> 01, +1 -> 00, -1 -> 10, -3 -> 11 (the nearest level for other values).
std::uint8_t Fsk4Dibit(int level);
std::vector<int> Fsk4Levels(const std::vector<std::uint8_t>& dibits);
// The symbols of a word sent most significant dibit first: `symbols` dibits of the low 2 x symbols
// bits of word.
std::vector<std::uint8_t> WordDibits(std::uint64_t word, int symbols);
// Bits (0/1, first bit first, even count) to dibits and back.
std::vector<std::uint8_t> BitsToDibits(const std::vector<std::uint8_t>& bits);
std::vector<std::uint8_t> DibitsToBits(const std::vector<std::uint8_t>& dibits);
// The sign image as the sync search writes it: '1' for a positive symbol (dibit 00 or 01), '3' for
// a negative one (10 or 11).
std::string SignImage(const std::vector<std::uint8_t>& dibits);
// Negates every symbol (flips each dibit's high bit).
std::vector<std::uint8_t> InvertDibits(const std::vector<std::uint8_t>& dibits);

// ---- PN9 --------------------------------------------------------------------------------------------

// The 9-stage maximal-length sequence b(n) = b(n-9) XOR b(n-5) (ITU-T O.150 PN9, x^9 + x^5 + 1 in
// that convention; x^9 + x^4 + 1 in the register convention). The register's stages 0..8 start as
// bits 0..8 of seed, the output is stage 0, and stage 0 XOR stage 4 shifts in at stage 8. Period
// 511 for any non-zero seed. dPMR seeds 0x1FF, NXDN 0x0E4.
class Pn9 {
public:
    explicit Pn9(std::uint32_t seed) : state_(seed & 0x1FFu) {}
    int Next();
    std::uint32_t State() const { return state_; }

private:
    std::uint32_t state_;
};
std::vector<std::uint8_t> Pn9Bits(std::uint32_t seed, std::size_t count);

// ---- Filler ----------------------------------------------------------------------------------------

// Pseudo-random bits (0 or 1) for the fields a frame builder fills with no meaning (idle bursts,
// unused payloads): piece number `counter` of a builder seeded with `seed`, the same whatever was
// drawn before it.
std::vector<std::uint8_t> Fsk4FillerBits(std::uint64_t seed, std::uint64_t counter, std::size_t count);

// ---- Modulation -------------------------------------------------------------------------------------

struct Fsk4Impairments {
    double timingPhase = 0.0;     // symbol periods added to the lead (any real value, 0.37 = 37 %)
    double clockErrorPpm = 0.0;   // the symbol clock's error
    double carrierOffsetHz = 0.0; // the transmitter's carrier error (added to every form)
    double snrDb = std::numeric_limits<double>::infinity();  // see the header comment
    double noiseSigma = 0.0;      // absolute noise (wins over snrDb when > 0)
    bool invert = false;          // every level negated
    std::uint64_t seed = 1;       // of the noise
};

struct Fsk4Options {
    Fsk4Mode mode = Fsk4Mode::Dmr;
    Fsk4Impairments impairments;
    Fsk4Shaping shaping = Fsk4Shaping::kModeDefault;
    double deviationScale = 1.0;  // multiplies both deviations (1.05: 5 % high)
    double leadSymbols = 8.0;     // unmodulated carrier before symbol 0's centre ...
    double tailSymbols = 8.0;     // ... and after the last symbol's centre
    int spanSymbols = 8;          // the pulse is truncated to +-spanSymbols
};

struct Fsk4BasebandOptions {
    double sampleRate = kTestSampleRate;  // 1,024,000
    double offsetHz = 0.0;                // where the channel sits relative to the tuned frequency
    double amplitude = 0.5;               // of the complex carrier
    double startPhase = 0.0;              // radians
};

// The shaping pulse of a mode (unit DC gain: the sum over k of p(t - k) is 1), t in symbol periods.
double Fsk4Pulse(Fsk4Mode mode, Fsk4Shaping shaping, double t);
// Time (s) of symbol k's pulse centre.
double Fsk4SymbolTime(std::size_t k, const Fsk4Options& options);
// The same in samples at sampleRate (fractional).
double Fsk4SymbolCentreSample(std::size_t k, const Fsk4Options& options, double sampleRate);
// Output length at sampleRate for `symbols` symbols: lead + symbols + tail, rounded up.
std::size_t Fsk4SampleCount(std::size_t symbols, const Fsk4Options& options, double sampleRate);

// Instantaneous frequency (Hz) at sampleRate, without carrier offset or noise, inversion applied.
std::vector<double> Fsk4Frequency(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                                  double sampleRate);

// (a) Ring-3 samples at 48,000 samples/s for a front end running at frontEndRate.
std::vector<double> Fsk4Ring3(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                              double frontEndRate = kFsk4FrontEndRate);
// Ring-3 value per Hz: kFsk4DiscriminatorScale x 2 pi / frontEndRate.
double Fsk4Ring3PerHz(double frontEndRate = kFsk4FrontEndRate);
// The ring-3 samples cut into blocks of blockSize (16,384 as the front end pushes them), the last
// one zero-padded.
std::vector<std::vector<double>> Fsk4Ring3Blocks(const std::vector<double>& ring3, std::size_t blockSize = 16384);

// (b) Sound-card samples at 48,000 samples/s, +3 at kFsk4SoundCardOuter.
std::vector<float> Fsk4SoundCard(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options);
// The integers the demodulation agent hands the decoder: trunc(sample x 4096).
std::vector<std::int32_t> Fsk4SoundCardInts(const std::vector<float>& audio);

// (c) Complex baseband.
IqBuffer Fsk4Baseband(const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                      const Fsk4BasebandOptions& baseband = {});
// The per-component noise sigma that gives snrDb in the mode's channel bandwidth at that amplitude.
double Fsk4BasebandNoiseSigma(Fsk4Mode mode, double snrDb, double amplitude, double sampleRate);

// (d) The baseband as an I/Q WAVE file (8 or 16 bits per sample); false when it cannot be written.
bool WriteFsk4Wave(const std::string& path, const std::vector<std::uint8_t>& dibits, const Fsk4Options& options,
                   const Fsk4BasebandOptions& baseband = {}, int bitsPerSample = 16);

}  // namespace gen
