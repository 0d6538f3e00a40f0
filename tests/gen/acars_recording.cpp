#include "tests/gen/acars_recording.h"

#include "tests/gen/iq_wave.h"

namespace gen {

namespace {

constexpr double kGapSeconds = 0.06;
constexpr double kCarrierAmplitude = 0.4;
constexpr double kDepth = 0.6;

}  // namespace

std::vector<AcarsTransmission> AcarsSampleTraffic() {
    AcarsFrame first;  // the defaults
    AcarsFrame second;
    second.address = "G-ABCD";
    second.label = "Q1";
    second.blockId = 'A';
    second.downlink = false;
    second.text = "EGLL1201121512471305....KJFK";
    AcarsFrame third;
    third.mode = 'E';
    third.address = "D-AIBC";
    third.acknowledge = 'A';
    third.label = "15";
    third.blockId = '2';
    third.number = "F52A";
    third.flightId = "LH0400";
    third.text = "FST01EGLLKJFK";
    return {{first, 400.0}, {second, -300.0}, {third, 150.0}};
}

IqBuffer AcarsTraffic(const std::vector<AcarsTransmission>& transmissions, double sampleRate, std::size_t totalSamples,
                      double noiseRms, std::uint64_t seed) {
    IqBuffer all;
    const std::size_t gap = static_cast<std::size_t>(kGapSeconds * sampleRate);
    AcarsAudioOptions o;
    o.sampleRate = sampleRate;
    o.silenceBefore = 0.005;
    o.silenceAfter = 0.01;
    for (std::size_t i = 0; i < transmissions.size(); ++i) {
        all.resize(all.size() + gap);
        o.startPhase = 0.7 * static_cast<double>(i);
        const std::vector<double> audio = AcarsMskAudio(AcarsBits(MakeAcarsBurst(transmissions[i].frame).bytes), o);
        IqBuffer x = AmModulate(audio, kDepth, kCarrierAmplitude);
        FrequencyShift(x, transmissions[i].carrierOffsetHz, sampleRate);
        all.insert(all.end(), x.begin(), x.end());
    }
    if (all.size() < totalSamples) all.resize(totalSamples);
    if (noiseRms > 0.0) AddWhiteNoise(all, noiseRms, seed);
    return all;
}

bool WriteAcarsRecording(const std::string& path, const std::vector<AcarsTransmission>& transmissions,
                         std::size_t totalSamples) {
    const IqBuffer x = AcarsTraffic(transmissions, kTestSampleRate, totalSamples);
    return WriteIqWave(path, ToComplexFloat(x), static_cast<int>(kTestSampleRate), 16);
}

}  // namespace gen
