#pragma once
// Mode S downlink frames built from the field definitions of ICAO Annex 10 Vol IV and the
// ADS-B extended squitter formats (DO-260 / ICAO Doc 9871), and their transmission as the raw
// unsigned 8-bit I/Q bytes an RTL-SDR delivers at 2,000,000 samples/s (one sample per 0.5 us).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/gen/modes_reply.h"

namespace gen {

// ---- fields ----
// The 13-bit identity (Mode A) field of DF 5/21 for a four-digit octal code such as 7700, in the
// bit order C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4.
std::uint32_t ModeSIdentityField(int squawk);
// The 13-bit altitude field (DF 0/4/16/20) in 25 ft steps (Q = 1, M = 0).
std::uint32_t ModeSAltitudeField(int feet);
// The 12-bit airborne position altitude (Q = 1, 25 ft steps).
std::uint32_t ModeSEsAltitudeField(int feet);

// ---- frames (7 or 14 bytes, parity included) ----
// DF 11 all-call reply (parity with interrogator code 0).
std::vector<std::uint8_t> ModeSAllCall(std::uint32_t address, int ca = 5);
// DF 0/4/5/16/20/21 with its address/parity field; field13 is the altitude or identity field.
// DF 16/20/21 get a 56-bit MV/MB field of zeros.
std::vector<std::uint8_t> ModeSSurveillance(int df, std::uint32_t address, int fs, int dr, int um,
                                            std::uint32_t field13);
// DF 17 with a 56-bit ME field.
std::vector<std::uint8_t> ModeSSquitter(std::uint32_t address, int ca, const std::uint8_t me[7]);
// Identification (type code 1 to 4); the call sign is padded with spaces to 8 characters.
std::vector<std::uint8_t> ModeSIdentification(std::uint32_t address, int typeCode, const std::string& callSign);
// Airborne position, type code 11 (baro altitude), with the 17-bit CPR values.
std::vector<std::uint8_t> ModeSAirbornePosition(std::uint32_t address, int feet, bool odd, int cprLat, int cprLon);
// Airborne velocity subtype 1 with the raw fields as sent.
std::vector<std::uint8_t> ModeSVelocity(std::uint32_t address, int ewDir, int ewVel, int nsDir, int nsVel,
                                        int vrSource, int vrSign, int vrRate);

// ---- CPR encoding (airborne, 17 bits) ----
// NL from its closed formula.
int CprNl(double latitude);
struct CprPosition {
    int lat = 0;
    int lon = 0;
};
CprPosition CprEncode(double latitude, double longitude, bool odd);

// ---- I/Q bytes ----
struct ModeSIqOptions {
    std::size_t samples = 0;   // complex samples (2 bytes each)
    double noiseRms = 0.0;     // Gaussian noise on I and Q, in byte units
    std::uint32_t seed = 1;
    double carrierPhase = 0.7; // radians: the reply's constant phase against the tuner
};
// Replies with start and amplitude in samples and byte units (samplesPerChip 1: 2 MS/s),
// as interleaved I, Q bytes around 127.
std::vector<std::uint8_t> ModeSIqBytes(const ModeSIqOptions& options, const std::vector<ModeSReply>& replies);

}  // namespace gen
