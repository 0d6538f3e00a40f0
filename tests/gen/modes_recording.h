#pragma once
// A scripted 1090 MHz recording of several aircraft as raw RTL-SDR bytes at 2,000,000 samples/s:
// each aircraft sends an all-call reply, its identification, an even and an odd airborne position
// and its velocity, spaced well apart, over a quiet channel with a little noise.

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct ModeSAircraftScript {
    std::uint32_t address = 0;
    std::string callSign;  // up to 8 characters
    int feet = 0;          // a multiple of 25
    double latitude = 0.0, longitude = 0.0;
    int ewDirection = 0, ewVelocity = 0, nsDirection = 0, nsVelocity = 0;  // as sent
};

struct ModeSRecording {
    std::vector<std::uint8_t> bytes;           // I, Q, I, Q, ...
    std::vector<std::vector<std::uint8_t>> frames;  // every frame sent, in order
};

// The frames of each aircraft in turn, every spacing samples, after lead quiet samples, and
// quiet samples to make whole blocks of blockPairs.
ModeSRecording MakeModeSRecording(const std::vector<ModeSAircraftScript>& aircraft, double amplitude = 40.0,
                                  double noiseRms = 1.0, std::size_t lead = 40000, std::size_t spacing = 3000,
                                  std::size_t blockPairs = 16384);

// Three aircraft with known values, shared by the program's end-to-end runs.
std::vector<ModeSAircraftScript> ModeSThreeAircraft();

// Writes the bytes to a file; false when it cannot be written.
bool WriteBytesFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace gen
