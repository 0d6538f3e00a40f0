#include "tests/gen/pocsag_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace gen {

std::vector<double> PocsagFrequency(const std::vector<int>& bits, const PocsagKeying& keying, double sampleRate) {
    std::vector<int> levels(bits.size());
    // Binary 1 on the lower frequency (M.584), unless inverted.
    for (std::size_t k = 0; k < bits.size(); ++k) levels[k] = (bits[k] != 0) != keying.inverted ? -1 : 1;
    SymbolClock clock{keying.bitRate, keying.clockErrorPpm, keying.leadSeconds};
    const std::size_t count = SamplesFor(bits.size(), clock, sampleRate, keying.tailSeconds);
    std::vector<double> nrz = NrzFrequency(levels, clock, kPocsagDeviationHz, sampleRate, count);
    // The noise goes through the same smoothing, as receiver noise goes through the channel filter.
    if (keying.noiseHz > 0.0) {
        std::mt19937_64 engine(keying.seed);
        std::normal_distribution<double> normal(0.0, keying.noiseHz);
        for (double& v : nrz) v += normal(engine);
    }
    // Moving average over a quarter bit.
    const std::size_t span = std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate / keying.bitRate / 4.0));
    std::vector<double> f(count, 0.0);
    double sum = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        sum += nrz[n];
        if (n >= span) sum -= nrz[n - span];
        f[n] = sum / static_cast<double>(std::min(n + 1, span));
    }
    return f;
}

std::vector<double> PocsagDiscriminator(const std::vector<int>& bits, const PocsagKeying& keying) {
    std::vector<double> f = PocsagFrequency(bits, keying, kPocsagAudioRate);
    for (double& v : f) v = -2.0 * std::numbers::pi * v / kPocsagAudioRate;
    return f;
}

std::vector<float> PocsagAudio(const std::vector<int>& bits, const PocsagKeying& keying, double level) {
    const std::vector<double> f = PocsagFrequency(bits, keying, kPocsagAudioRate);
    std::vector<float> audio(f.size());
    for (std::size_t n = 0; n < f.size(); ++n)
        audio[n] = static_cast<float>(std::clamp(level * f[n] / kPocsagDeviationHz, -1.0, 1.0));
    return audio;
}

IqBuffer PocsagBaseband(const std::vector<int>& bits, const PocsagKeying& keying, double sampleRate, double amplitude,
                        double offsetHz, double noiseRms) {
    IqBuffer x = FmModulate(PocsagFrequency(bits, keying, sampleRate), sampleRate, amplitude);
    if (offsetHz != 0.0) FrequencyShift(x, offsetHz, sampleRate);
    if (noiseRms > 0.0) AddWhiteNoise(x, noiseRms, keying.seed + 1);
    return x;
}

}  // namespace gen
