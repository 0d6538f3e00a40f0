#include "tests/gen/modes_frames.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/gen/crc24.h"

namespace gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCprScale = 131072.0;

// Fields packed most significant bit first, as they are sent.
class Bits {
public:
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (used_ % 8));
            ++used_;
        }
    }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

// The ICAO 6-bit character code: letters 1 to 26, space 32, digits 48 to 57.
std::uint32_t SixBit(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A' + 1);
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 48);
    return 32;
}

double Mod(double a, double b) { return a - b * std::floor(a / b); }

}  // namespace

std::uint32_t ModeSIdentityField(int squawk) {
    const int a = (squawk / 1000) % 10, b = (squawk / 100) % 10, c = (squawk / 10) % 10, d = squawk % 10;
    auto bit = [](int digit, int weight) { return static_cast<std::uint32_t>((digit >> weight) & 1); };
    // C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4 (weights 1, 2, 4 are bits 0, 1, 2 of the digit).
    const std::uint32_t order[13] = {bit(c, 0), bit(a, 0), bit(c, 1), bit(a, 1), bit(c, 2), bit(a, 2), 0,
                                     bit(b, 0), bit(d, 0), bit(b, 1), bit(d, 1), bit(b, 2), bit(d, 2)};
    std::uint32_t field = 0;
    for (std::uint32_t v : order) field = (field << 1) | v;
    return field;
}

std::uint32_t ModeSAltitudeField(int feet) {
    const auto n = static_cast<std::uint32_t>((feet + 1000) / 25) & 0x7FFu;
    // N10..N5, M = 0, N4, Q = 1, N3..N0.
    return ((n >> 5) << 7) | (((n >> 4) & 1u) << 5) | (1u << 4) | (n & 15u);
}

std::uint32_t ModeSEsAltitudeField(int feet) {
    const auto n = static_cast<std::uint32_t>((feet + 1000) / 25) & 0x7FFu;
    // N10..N4, Q = 1, N3..N0.
    return ((n >> 4) << 5) | (1u << 4) | (n & 15u);
}

std::vector<std::uint8_t> ModeSAllCall(std::uint32_t address, int ca) {
    Bits b;
    b.Put(11, 5);
    b.Put(static_cast<std::uint32_t>(ca), 3);
    b.Put(address, 24);
    return ModeSWithParity(b.Take());
}

std::vector<std::uint8_t> ModeSSurveillance(int df, std::uint32_t address, int fs, int dr, int um,
                                            std::uint32_t field13) {
    Bits b;
    b.Put(static_cast<std::uint32_t>(df), 5);
    b.Put(static_cast<std::uint32_t>(fs), 3);
    b.Put(static_cast<std::uint32_t>(dr), 5);
    b.Put(static_cast<std::uint32_t>(um), 6);
    b.Put(field13, 13);
    if (df == 16 || df == 20 || df == 21) {
        b.Put(0, 28);  // the 56-bit MV or MB field
        b.Put(0, 28);
    }
    return ModeSWithParity(b.Take(), address);
}

std::vector<std::uint8_t> ModeSSquitter(std::uint32_t address, int ca, const std::uint8_t me[7]) {
    Bits b;
    b.Put(17, 5);
    b.Put(static_cast<std::uint32_t>(ca), 3);
    b.Put(address, 24);
    for (int i = 0; i < 7; ++i) b.Put(me[i], 8);
    return ModeSWithParity(b.Take());
}

std::vector<std::uint8_t> ModeSIdentification(std::uint32_t address, int typeCode, const std::string& callSign) {
    Bits me;
    me.Put(static_cast<std::uint32_t>(typeCode), 5);
    me.Put(0, 3);  // emitter category
    for (std::size_t i = 0; i < 8; ++i) me.Put(SixBit(i < callSign.size() ? callSign[i] : ' '), 6);
    return ModeSSquitter(address, 5, me.Take().data());
}

std::vector<std::uint8_t> ModeSAirbornePosition(std::uint32_t address, int feet, bool odd, int cprLat, int cprLon) {
    Bits me;
    me.Put(11, 5);
    me.Put(0, 2);  // surveillance status
    me.Put(0, 1);  // single antenna flag
    me.Put(ModeSEsAltitudeField(feet), 12);
    me.Put(0, 1);  // T: not UTC-synchronised
    me.Put(odd ? 1 : 0, 1);
    me.Put(static_cast<std::uint32_t>(cprLat), 17);
    me.Put(static_cast<std::uint32_t>(cprLon), 17);
    return ModeSSquitter(address, 5, me.Take().data());
}

std::vector<std::uint8_t> ModeSVelocity(std::uint32_t address, int ewDir, int ewVel, int nsDir, int nsVel,
                                        int vrSource, int vrSign, int vrRate) {
    Bits me;
    me.Put(19, 5);
    me.Put(1, 3);  // subtype 1: ground speed, subsonic
    me.Put(0, 1);  // intent change
    me.Put(0, 1);  // IFR capability
    me.Put(0, 3);  // navigation uncertainty
    me.Put(static_cast<std::uint32_t>(ewDir), 1);
    me.Put(static_cast<std::uint32_t>(ewVel), 10);
    me.Put(static_cast<std::uint32_t>(nsDir), 1);
    me.Put(static_cast<std::uint32_t>(nsVel), 10);
    me.Put(static_cast<std::uint32_t>(vrSource), 1);
    me.Put(static_cast<std::uint32_t>(vrSign), 1);
    me.Put(static_cast<std::uint32_t>(vrRate), 9);
    me.Put(0, 2);
    me.Put(0, 8);  // GNSS-baro difference
    return ModeSSquitter(address, 5, me.Take().data());
}

int CprNl(double latitude) {
    const double lat = std::fabs(latitude);
    if (lat >= 87.0) return 1;
    if (lat == 0.0) return 59;
    const double nz = 15.0;
    const double a = 1.0 - std::cos(kPi / (2.0 * nz));
    const double c = std::cos(kPi / 180.0 * lat);
    return static_cast<int>(std::floor(2.0 * kPi / std::acos(1.0 - a / (c * c))));
}

CprPosition CprEncode(double latitude, double longitude, bool odd) {
    const int i = odd ? 1 : 0;
    const double dlat = 360.0 / (60.0 - i);
    const double yz = std::floor(kCprScale * Mod(latitude, dlat) / dlat + 0.5);
    const double rlat = dlat * (yz / kCprScale + std::floor(latitude / dlat));
    const int nl = CprNl(rlat);
    const double dlon = 360.0 / std::max(nl - i, 1);
    const double xz = std::floor(kCprScale * Mod(longitude, dlon) / dlon + 0.5);
    CprPosition p;
    p.lat = static_cast<int>(Mod(yz, kCprScale));
    p.lon = static_cast<int>(Mod(xz, kCprScale));
    return p;
}

std::vector<std::uint8_t> ModeSIqBytes(const ModeSIqOptions& options, const std::vector<ModeSReply>& replies) {
    const std::vector<float> envelope = ModeSEnvelope(options.samples, 1.0, replies);
    std::vector<float> noiseI(options.samples, 0.0f), noiseQ(options.samples, 0.0f);
    AddGaussianNoise(noiseI, options.noiseRms, options.seed);
    AddGaussianNoise(noiseQ, options.noiseRms, options.seed + 7919u);
    std::vector<std::uint8_t> out(options.samples * 2);
    const double c = std::cos(options.carrierPhase), s = std::sin(options.carrierPhase);
    auto toByte = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::nearbyint(127.0 + v), 0.0, 255.0));
    };
    for (std::size_t k = 0; k < options.samples; ++k) {
        out[2 * k] = toByte(envelope[k] * c + noiseI[k]);
        out[2 * k + 1] = toByte(envelope[k] * s + noiseQ[k]);
    }
    return out;
}

}  // namespace gen
