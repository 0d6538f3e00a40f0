#include "tests/gen/modes_recording.h"

#include <cstdio>

#include "tests/gen/modes_frames.h"

namespace gen {

ModeSRecording MakeModeSRecording(const std::vector<ModeSAircraftScript>& aircraft, double amplitude, double noiseRms,
                                  std::size_t lead, std::size_t spacing, std::size_t blockPairs) {
    ModeSRecording rec;
    for (const ModeSAircraftScript& a : aircraft) {
        const CprPosition even = CprEncode(a.latitude, a.longitude, false);
        const CprPosition odd = CprEncode(a.latitude, a.longitude, true);
        rec.frames.push_back(ModeSAllCall(a.address));
        rec.frames.push_back(ModeSIdentification(a.address, 4, a.callSign));
        rec.frames.push_back(ModeSAirbornePosition(a.address, a.feet, false, even.lat, even.lon));
        rec.frames.push_back(ModeSAirbornePosition(a.address, a.feet, true, odd.lat, odd.lon));
        rec.frames.push_back(ModeSVelocity(a.address, a.ewDirection, a.ewVelocity, a.nsDirection, a.nsVelocity, 0, 0, 0));
    }
    std::vector<ModeSReply> replies;
    std::size_t at = lead;
    for (const auto& frame : rec.frames) {
        ModeSReply r;
        r.bytes = frame;
        r.start = static_cast<double>(at);
        r.amplitude = amplitude;
        replies.push_back(r);
        at += spacing;
    }
    ModeSIqOptions o;
    o.samples = (at + lead + blockPairs - 1) / blockPairs * blockPairs;
    o.noiseRms = noiseRms;
    rec.bytes = ModeSIqBytes(o, replies);
    return rec;
}

std::vector<ModeSAircraftScript> ModeSThreeAircraft() {
    return {
        {0x4840D6, "KLM1023", 38000, 52.2572, 3.9194, 1, 9, 1, 160},
        {0x3C6586, "DLH9AB", 24000, 50.0379, 8.5622, 0, 300, 0, 400},
        {0xA0B1C2, "UAL77", 12500, 40.6413, -73.7781, 1, 250, 0, 10},
    };
}

bool WriteBytesFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace gen
