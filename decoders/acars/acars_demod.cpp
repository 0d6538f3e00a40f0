// MSK demodulation. After mixing with the 1800 Hz oscillator the 2400 Hz tone turns the signal by
// +pi/2 per bit and the 1200 Hz tone by -pi/2, so at the end of each bit the mixed signal lies on
// one of the axes. The oscillator advances 3/4 of a cycle per bit (1800 / 2400), so a bit is read
// each time the bit clock, which runs on the same phase steps, passes 3 pi / 2: the loop that keeps
// the oscillator on the carrier keeps the bit reading on time as well. A bit is 1 when the filtered
// signal lies on the axis that turns by +pi/2 per bit (the 2400 Hz tone keeps the bit, the 1200 Hz
// tone changes it); which axis that is, and its sense, follow the two low bits of the bit phase.

#include <cmath>
#include <numbers>

#include "decoders/acars/acars_channel.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kCentreStep = kTwoPi * kAcarsCentreHz / kAcarsSampleRate;  // radians per sample
constexpr float kBitPhase = static_cast<float>(3.0 * std::numbers::pi / 2.0);
// The matched filter's shape: a cosine of 600 Hz (the tones' distance from the centre).
constexpr double kFilterHz = 600.0;
// The level average follows |v| with this weight per bit; 5.2 is the filter's output for a full
// scale signal, so the level reads in dB of full scale.
constexpr float kLevelWeight = 0.01f;
constexpr float kLevelFullScale = 5.2f;
constexpr float kNormaliseGuard = 0.000001f;

void HandBit(AcarsChannel& ch, int bit) {
    ch.shiftByte = static_cast<std::uint8_t>((ch.shiftByte >> 1) | (bit ? 0x80 : 0));
    if (--ch.wantedBits <= 0) acars_decode_byte(ch, ch.shiftByte);
}

void AddScatterPoint(AcarsChannel& ch, std::complex<float> v) {
    ch.scatterX[static_cast<std::size_t>(ch.scatterFill)] = static_cast<double>(v.real()) * kAcarsScatterScale;
    ch.scatterY[static_cast<std::size_t>(ch.scatterFill)] = static_cast<double>(v.imag()) * kAcarsScatterScale;
    if (++ch.scatterFill < kAcarsScatterBatch) return;
    if (ch.scatter) ch.scatter->AddPoints(ch.scatterX.get(), ch.scatterY.get(), kAcarsScatterBatch);
    ch.scatterFill = 0;
}

// One bit from the delay line.
void ReadBit(AcarsChannel& ch) {
    std::complex<float> v(0.0f, 0.0f);
    // Product j has age (j - index) mod 14; the doubled taps turn that into one offset.
    const float* taps = ch.taps + kAcarsFilterTaps - ch.delayIndex;
    for (int j = 0; j < kAcarsFilterTaps; ++j) v += ch.delayLine[static_cast<std::size_t>(j)] * taps[j];
    AddScatterPoint(ch, v);
    const float magnitude = std::abs(v);
    ch.levelAverage = magnitude * kLevelWeight / kLevelFullScale + ch.levelAverage * (1.0f - kLevelWeight);
    v /= magnitude + kNormaliseGuard;
    const float re = v.real(), im = v.imag();
    int bit = 0;
    float error = 0.0f;
    switch (ch.bitPhase & 3) {
        case 0:
            bit = re > 0.0f;
            error = re >= 0.0f ? im : -im;
            break;
        case 1:
            bit = im > 0.0f;
            error = im >= 0.0f ? -re : re;
            break;
        case 2:
            bit = re < 0.0f;
            error = re >= 0.0f ? im : -im;
            break;
        default:
            bit = im < 0.0f;
            error = im >= 0.0f ? -re : re;
            break;
    }
    HandBit(ch, bit);
    // The byte handed over may have reset the loop; the new error is applied after it, as the
    // next sample's correction.
    ++ch.bitPhase;
    ch.pllCorrection = static_cast<double>(error) * ch.pllGain;
}

}  // namespace

void acars_init_demodulator(AcarsChannel& ch) {
    ch.oscillatorPhase = 0.0;
    ch.pllCorrection = 0.0;
    ch.clockPhase = 0.0f;
    ch.bitPhase = 0;
    ch.levelAverage = 0.0f;
    ch.delayIndex = 0;
    ch.delayLine = std::make_unique<std::complex<float>[]>(kAcarsFilterTaps);
    ch.input = std::make_unique<float[]>(kAcarsChunk);
    for (int k = 0; k < kAcarsFilterTaps; ++k) {
        const float tap = static_cast<float>(std::cos(kTwoPi * kFilterHz / kAcarsSampleRate * (k - 7)));
        ch.taps[k] = tap;
        ch.taps[k + kAcarsFilterTaps] = tap;
    }
}

void acars_demodulate_block(AcarsChannel& ch, const double* samples, int count) {
    if (!samples || !ch.input || !ch.delayLine) return;
    for (int start = 0; start < count; start += kAcarsChunk) {
        const int n = count - start < kAcarsChunk ? count - start : kAcarsChunk;
        for (int i = 0; i < n; ++i) ch.input[static_cast<std::size_t>(i)] = static_cast<float>(samples[start + i]);
        for (int i = 0; i < n; ++i) {
            const float s = ch.input[static_cast<std::size_t>(i)];
            const double dphi = kCentreStep + ch.pllCorrection;
            ch.oscillatorPhase += dphi;
            if (ch.oscillatorPhase >= kTwoPi) ch.oscillatorPhase -= kTwoPi;
            ch.delayLine[static_cast<std::size_t>(ch.delayIndex)] =
                std::complex<float>(s * static_cast<float>(std::cos(ch.oscillatorPhase)),
                                    -s * static_cast<float>(std::sin(ch.oscillatorPhase)));
            if (++ch.delayIndex == kAcarsFilterTaps) ch.delayIndex = 0;
            ch.clockPhase += static_cast<float>(dphi);
            if (ch.clockPhase >= kBitPhase) {
                ch.clockPhase -= kBitPhase;
                ReadBit(ch);
            }
        }
    }
}
