#pragma once
// Mode S reply signals (the 1090 MHz downlink) as real sample envelopes, written from the reply
// waveform definition: a preamble of four 0.5 us pulses whose leading edges are at 0, 1.0, 3.5
// and 4.5 us, then 56 or 112 data bits from 8.0 us, 1 us each, pulse position modulated (a
// 0.5 us pulse in the first half of the bit is a 1, in the second half a 0).
//
// Time is measured in samples; samplesPerChip samples make up 0.5 us (a real value, so any
// rate can be modelled). Each sample holds the pulse amplitude times the part of its interval
// [i, i + 1) that a pulse covers, so a start between samples gives partly filled edge samples.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gen {

inline constexpr double kModeSPreamblePulseUs[4] = {0.0, 1.0, 3.5, 4.5};
inline constexpr double kModeSPulseUs = 0.5;
inline constexpr double kModeSDataStartUs = 8.0;
inline constexpr double kModeSBitUs = 1.0;

struct ModeSReply {
    std::vector<std::uint8_t> bytes;  // 7 or 14 bytes; first bit = most significant bit of byte 0
    double start = 0.0;               // sample position of the first pulse's leading edge
    double amplitude = 10000.0;       // pulse height in sample units
};

struct ModeSSignalOptions {
    std::size_t length = 0;        // samples
    double samplesPerChip = 6.0;   // samples per 0.5 us
    double noiseRms = 0.0;         // white Gaussian noise added to every sample
    std::uint32_t seed = 1;        // noise seed (the same seed gives the same noise)
};

// Samples from the start of a reply to the end of its last bit.
double ModeSReplySpan(std::size_t bytes, double samplesPerChip);

// The pulse envelope of the replies (they may overlap; amplitudes add).
std::vector<float> ModeSEnvelope(std::size_t length, double samplesPerChip, const std::vector<ModeSReply>& replies);

// Adds white Gaussian noise of the given RMS (Box-Muller over a Mersenne twister).
void AddGaussianNoise(std::vector<float>& signal, double rms, std::uint32_t seed);

// Rounded to the nearest integer and clipped to -32768..32767.
std::vector<std::int16_t> ToInt16Samples(const std::vector<float>& signal);

// Envelope, noise and conversion in one step.
std::vector<std::int16_t> ModeSSignal(const ModeSSignalOptions& options, const std::vector<ModeSReply>& replies);

// DF 17 extended squitters with their decoded ICAO addresses, as published in "The 1090
// Megahertz Riddle": frames whose parity and address are known without the code under test.
struct ModeSPublishedSquitter {
    const char* hex;        // 28 hex digits, 112 bits
    std::uint32_t address;  // 24-bit ICAO address
};
inline constexpr ModeSPublishedSquitter kModeSPublishedSquitters[] = {
    {"8D4840D6202CC371C32CE0576098", 0x4840D6},
    {"8D406B902015A678D4D220AA4BDA", 0x406B90},
    {"8D485020994409940838175B284F", 0x485020},
    {"8DA05F219B06B6AF189400CBC33F", 0xA05F21},
};

// "8D4840D6..." to bytes, two hex digits per byte; other characters are skipped and a last
// unpaired digit is dropped.
std::vector<std::uint8_t> HexBytes(std::string_view hex);

}  // namespace gen
