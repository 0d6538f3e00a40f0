#include "tests/gen/pocsag_recording.h"

#include "tests/gen/pocsag_signal.h"

namespace gen {

std::vector<PocsagTransmission> PocsagThreeRateTransmissions() {
    return {
        {512.0, {{1234567, 3, PageKind::Numeric, "1234567"}, {51200, 1, PageKind::Alpha, "Call me"}}},
        {1200.0, {{1234567, 3, PageKind::Numeric, "1234567"}, {120000, 1, PageKind::Alpha, "Meet at gate 4."}}},
        {2400.0,
         {{1234567, 3, PageKind::Numeric, "1234567"},
          {240000, 1, PageKind::Alpha, "Ambulance to ward 7, patient transfer at 14:30."}}},
    };
}

std::vector<PocsagTransmission> PocsagOnePagePerRate() {
    std::vector<PocsagTransmission> t = PocsagThreeRateTransmissions();
    t[0].pages.resize(1);
    t[1].pages.erase(t[1].pages.begin());
    t[2].pages.erase(t[2].pages.begin());
    return t;
}

namespace {
PocsagKeying Keying(const PocsagTransmission& t, std::uint64_t seed) {
    PocsagKeying k;
    k.bitRate = t.bitRate;
    k.leadSeconds = kPocsagGapSeconds;
    k.tailSeconds = kPocsagGapSeconds;
    k.seed = seed;
    return k;
}
}  // namespace

IqBuffer PocsagRecordingIq(const std::vector<PocsagTransmission>& transmissions, double sampleRate, double noiseRms) {
    IqBuffer x;
    std::uint64_t seed = 11;
    for (const PocsagTransmission& t : transmissions) {
        const IqBuffer part =
            PocsagBaseband(PocsagTransmissionBits(t.pages), Keying(t, seed++), sampleRate, 0.5, 0.0, noiseRms);
        x.insert(x.end(), part.begin(), part.end());
    }
    return x;
}

std::vector<float> PocsagRecordingAudio(const std::vector<PocsagTransmission>& transmissions) {
    std::vector<float> audio;
    std::uint64_t seed = 21;
    for (const PocsagTransmission& t : transmissions) {
        const std::vector<float> part = PocsagAudio(PocsagTransmissionBits(t.pages), Keying(t, seed++), 0.5);
        audio.insert(audio.end(), part.begin(), part.end());
    }
    return audio;
}

}  // namespace gen
