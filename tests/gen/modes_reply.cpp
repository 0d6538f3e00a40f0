/*
 * Draws Mode S replies as pulses on a float envelope, then adds noise and rounds to 16-bit
 * samples; ModeSSignal runs these steps in that order. Pulse times are worked out in microseconds,
 * scaled to fractional sample positions and added by AddPulse, so overlapping replies sum.
 * HexBytes turns hex text into frame bytes.
 */
#include "tests/gen/modes_reply.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace gen {
namespace {

constexpr double kChipUs = 0.5;

// Adds amplitude over [begin, end) (in samples), weighting each sample by its covered part.
void AddPulse(std::vector<float>& signal, double begin, double end, double amplitude) {
    // Pulses wholly outside the buffer are dropped and the others trimmed to it, so the casts
    // below never see a negative position.
    if (end <= 0.0 || begin >= static_cast<double>(signal.size())) return;
    begin = std::max(begin, 0.0);
    end = std::min(end, static_cast<double>(signal.size()));
    const auto first = static_cast<std::size_t>(std::floor(begin));
    const auto last = static_cast<std::size_t>(std::ceil(end));  // one past
    for (std::size_t i = first; i < last && i < signal.size(); ++i) {
        const double lo = std::max(begin, static_cast<double>(i));
        const double hi = std::min(end, static_cast<double>(i + 1));
        // A pulse from 2.5 to 4.25 adds 0.5, 1 and 0.25 of the amplitude to samples 2, 3 and 4.
        if (hi > lo) signal[i] += static_cast<float>(amplitude * (hi - lo));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

double ModeSReplySpan(std::size_t bytes, double samplesPerChip) {
    // 7 bytes last 8 + 56 = 64 us, which is 768 samples at 6 per chip.
    const double us = kModeSDataStartUs + static_cast<double>(bytes * 8) * kModeSBitUs;
    return us / kChipUs * samplesPerChip;
}

std::vector<float> ModeSEnvelope(std::size_t length, double samplesPerChip, const std::vector<ModeSReply>& replies) {
    std::vector<float> signal(length, 0.0f);
    const double samplesPerUs = samplesPerChip / kChipUs;
    const double pulse = kModeSPulseUs * samplesPerUs;
    for (const ModeSReply& reply : replies) {
        for (double at : kModeSPreamblePulseUs) {
            const double begin = reply.start + at * samplesPerUs;
            AddPulse(signal, begin, begin + pulse, reply.amplitude);
        }
        for (std::size_t bit = 0; bit < reply.bytes.size() * 8; ++bit) {
            const bool one = (reply.bytes[bit / 8] >> (7 - bit % 8)) & 1u;
            const double bitUs = kModeSDataStartUs + static_cast<double>(bit) * kModeSBitUs;
            // A 0 bit has its pulse half a bit later: bit 3 as a 0 starts at 11.5 us, sample 138
            // at 6 samples per chip. A 0 followed by a 1 makes two touching pulses, seen as one of
            // 1 us.
            const double pulseUs = one ? bitUs : bitUs + kModeSPulseUs;
            const double begin = reply.start + pulseUs * samplesPerUs;
            AddPulse(signal, begin, begin + pulse, reply.amplitude);
        }
    }
    return signal;
}

void AddGaussianNoise(std::vector<float>& signal, double rms, std::uint32_t seed) {
    if (rms <= 0.0) return;
    std::mt19937 engine(seed);
    constexpr double kTwoPi = 6.283185307179586;
    const double scale = 1.0 / 4294967296.0;
    for (std::size_t i = 0; i < signal.size(); i += 2) {
        // Adding 1 keeps log away from zero and limits the radius to about 6.7 times rms.
        const double u1 = (static_cast<double>(engine()) + 1.0) * scale;  // (0, 1]
        const double u2 = static_cast<double>(engine()) * scale;
        const double radius = rms * std::sqrt(-2.0 * std::log(u1));
        signal[i] += static_cast<float>(radius * std::cos(kTwoPi * u2));
        // Each pair of draws serves two samples; with an odd length the last sine value is
        // discarded.
        if (i + 1 < signal.size()) signal[i + 1] += static_cast<float>(radius * std::sin(kTwoPi * u2));
    }
}

std::vector<std::int16_t> ToInt16Samples(const std::vector<float>& signal) {
    std::vector<std::int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // Clipping comes before the cast because converting an out-of-range double is undefined.
        // In the default rounding mode ties go to even, so 2.5 becomes 2.
        const double v = std::clamp(std::nearbyint(static_cast<double>(signal[i])), -32768.0, 32767.0);
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

std::vector<std::int16_t> ModeSSignal(const ModeSSignalOptions& options, const std::vector<ModeSReply>& replies) {
    std::vector<float> signal = ModeSEnvelope(options.length, options.samplesPerChip, replies);
    // Noise goes in before rounding, so noise smaller than one step can still affect the integers.
    AddGaussianNoise(signal, options.noiseRms, options.seed);
    return ToInt16Samples(signal);
}

std::vector<std::uint8_t> HexBytes(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : hex) {
        const int digit = HexDigit(c);
        // A skipped character leaves a pending high digit in place, so "8 D" still gives 0x8D.
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

}  // namespace gen
