/*
 * Turns the bytes of a recording into samples between -1 and 1 and measures how strongly, and at
 * which frequency, a tone stands out in them. The reader walks the chunks and relies on the format
 * chunk coming before the data. Both measures remove the mean first and then evaluate single
 * frequencies with the same recurrence instead of a full transform. One compares the energy at a
 * given frequency with the total, block by block; the other scans a band coarsely and then finely.
 * They keep no state between calls.
 */
#include "tests/e2e/app/wave_tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>

namespace e2e {

namespace {

// Runs from the highest byte down. The cast to unsigned char keeps bytes of 0x80 and above from
// being sign-extended over the others. The caller must make sure that at + bytes lies inside b.
std::uint32_t LittleEndian(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

constexpr std::size_t kChunkHeader = 8;

// |sum x[n] e^(-j 2 pi f n / rate)| by the Goertzel recurrence.
double Magnitude(const std::vector<double>& x, double rate, double f) {
    const double w = 2.0 * std::numbers::pi * f / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (double v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The last two states yield the sum's real and imaginary parts apart from a common rotation,
    // which does not change the magnitude.
    const double re = s1 - s2 * std::cos(w);
    const double im = s2 * std::sin(w);
    return std::hypot(re, im);
}
// The bit depth is read from offsets 14 and 15 of the body, so a shorter chunk can't be used.
// Longer ones are accepted and their extra bytes skipped.
constexpr std::size_t kMinFormatChunk = 16;

// The peak search: a tenth of a second has a main lobe 20 Hz wide, so 2 Hz steps never miss it.
constexpr double kCoarseSeconds = 0.1;
constexpr double kCoarseStepHz = 2.0;
constexpr double kFineStepHz = 0.25;

double BestOf(const std::vector<double>& x, double rate, double lo, double hi, double step) {
    // Starting below any magnitude lets the first frequency win even in silence, so the result is
    // then lo. Equal peaks keep the lower frequency.
    double best = lo, bestMagnitude = -1.0;
    // Both ends count when step divides the range: 500 to 1500 in steps of 2 gives 500 steps and
    // 501 frequencies. Computing f from k avoids adding up rounding errors.
    const auto steps = static_cast<long>(std::floor((hi - lo) / step));
    for (long k = 0; k <= steps; ++k) {
        const double f = lo + static_cast<double>(k) * step;
        const double m = Magnitude(x, rate, f);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = f;
        }
    }
    return best;
}

}  // namespace

bool ReadPcmWave(const std::string& bytes, PcmWave& out) {
    // Clears what an earlier read left. After a failure the format fields may be filled in
    // although samples is empty.
    out = PcmWave{};
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
    std::size_t at = 12;
    bool haveFormat = false;
    // The pad byte of a last odd chunk can put at one past the end; the first test then keeps the
    // unsigned subtraction from wrapping to a huge value.
    while (at <= bytes.size() && bytes.size() - at >= kChunkHeader) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = LittleEndian(bytes, at + 4, 4);
        const std::size_t body = at + kChunkHeader;
        // Compared with the bytes that remain, not as body + size, which could overflow where
        // size_t has 32 bits.
        if (size > bytes.size() - body) return false;
        if (id == "fmt " && size >= kMinFormatChunk) {
            out.format = static_cast<int>(LittleEndian(bytes, body, 2));
            out.channels = static_cast<int>(LittleEndian(bytes, body + 2, 2));
            out.rate = static_cast<int>(LittleEndian(bytes, body + 4, 4));
            out.bits = static_cast<int>(LittleEndian(bytes, body + 14, 2));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || out.bits != 16 || out.channels != 1) return false;
            out.samples.reserve(size / 2);
            for (std::size_t i = body; i + 2 <= body + size; i += 2)
                out.samples.push_back(static_cast<std::int16_t>(LittleEndian(bytes, i, 2)) / 32768.0);
            return true;
        }
        // An odd chunk is followed by a pad byte that its size does not count: a size of 3 moves
        // on by 4.
        at = body + size + (size & 1u);
    }
    return false;
}

double ToneShare(const std::vector<double>& x, double rate, double f, double blockSeconds) {
    if (rate <= 0.0 || f <= 0.0 || blockSeconds <= 0.0) return 0.0;
    // Whole periods keep the block's edges from spreading the tone into other frequencies. For
    // 0.05 s at 1000 Hz that is 50 periods, and at a rate of 96000 a block of 4800 samples.
    const double periods = std::max(1.0, std::round(blockSeconds * f));
    const auto block = static_cast<std::size_t>(std::lround(periods * rate / f));
    if (block == 0) return 0.0;
    double tone = 0.0, total = 0.0;
    // A rest shorter than a block is left out, so a signal shorter than one block gives 0.
    for (std::size_t start = 0; start + block <= x.size(); start += block) {
        const auto first = x.begin() + static_cast<std::ptrdiff_t>(start);
        const std::vector<double> part(first, first + static_cast<std::ptrdiff_t>(block));
        const double mean = std::accumulate(part.begin(), part.end(), 0.0) / static_cast<double>(block);
        std::vector<double> centred(block);
        for (std::size_t i = 0; i < block; ++i) centred[i] = part[i] - mean;
        // A sine of amplitude A gives a magnitude of A * block / 2, which is undone here. With A =
        // 0.5 and 4800 samples the magnitude is 1200, the amplitude 0.5 again and the energy added
        // below 0.125 * 4800 = 600.
        const double amplitude = 2.0 * Magnitude(centred, rate, f) / static_cast<double>(block);
        tone += amplitude * amplitude / 2.0 * static_cast<double>(block);
        for (double v : centred) total += v * v;
    }
    // Rounding can lift a pure tone slightly above 1, hence the cap. Silence has no energy about
    // its mean and gives 0.
    return total > 0.0 ? std::min(1.0, tone / total) : 0.0;
}

double PeakFrequency(const std::vector<double>& x, double rate, double lo, double hi) {
    if (x.empty() || rate <= 0.0 || hi < lo) return 0.0;
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
    std::vector<double> centred(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) centred[i] = x[i] - mean;
    const auto coarseLength = std::min(centred.size(), static_cast<std::size_t>(rate * kCoarseSeconds));
    const std::vector<double> head(centred.begin(), centred.begin() + static_cast<std::ptrdiff_t>(coarseLength));
    // The short head makes the wide scan cheap and its peak broad. Over a whole second the main
    // lobe is just 2 Hz wide, and steps of 2 Hz could pass it by.
    const double coarse = BestOf(head, rate, lo, hi, kCoarseStepHz);
    // One coarse step to either side is searched, at most 17 frequencies, and the clamping keeps
    // the result between lo and hi.
    return BestOf(centred, rate, std::max(lo, coarse - kCoarseStepHz), std::min(hi, coarse + kCoarseStepHz), kFineStepHz);
}

}  // namespace e2e
