#include "decoders/digivoice/fsk_filter.h"

#include <algorithm>

const std::array<float, 31> kFskRrc61HalfTaps{
    -0.008364933f, -0.026544485f, -0.042814147f, -0.053757194f, -0.056414105f, -0.048916105f,
    -0.031006867f, -0.004339388f, 0.027537510f,  0.059542328f,  0.085754335f,  0.100356594f,
    0.098694496f,  0.078280486f,  0.039567050f,  -0.013669154f, -0.074439041f, -0.133183464f,
    -0.178896725f, -0.200599551f, -0.188962713f, -0.137843996f, -0.045497622f, 0.084748872f,
    0.244485930f,  0.420922220f,  0.598229527f,  0.759368479f,  0.888153970f,  0.971277416f,
    1.0f,
};

const std::array<float, 68> kFskNxdn135HalfTaps{
    0.031462427f,  0.031747267f,  0.030401148f,  0.027362878f,  0.022653298f,  0.016379869f,
    0.008737200f,  0.000003302f,  -0.009468531f, -0.019262057f, -0.028914291f, -0.037935026f,
    -0.045828927f, -0.052119263f, -0.056372281f, -0.058221105f, -0.057387926f, -0.053703442f,
    -0.047122445f, -0.037734535f, -0.025769308f, -0.011595336f, 0.004287292f,  0.021260954f,
    0.038610715f,  0.055550277f,  0.071252763f,  0.084885374f,  0.095646448f,  0.102803610f,
    0.105731301f,  0.103946127f,  0.097138330f,  0.085197940f,  0.068234131f,  0.046586711f,
    0.020828821f,  -0.008239664f, -0.039608255f, -0.072081231f, -0.104311779f, -0.134843796f,
    -0.162160203f, -0.184736013f, -0.201094344f, -0.209863290f, -0.209831521f, -0.200000465f,
    -0.179630920f, -0.148282051f, -0.105841324f, -0.052543662f, 0.011020985f,  0.083912425f,
    0.164857402f,  0.252278954f,  0.344336987f,  0.438979328f,  0.534000814f,  0.627109349f,
    0.715995967f,  0.798406839f,  0.872214735f,  0.935487151f,  0.986548662f,  1.024035454f,
    1.046939969f,  1.054644227f,
};

FskShapingFilter::FskShapingFilter(std::span<const float> halfWithCentre) {
    const int half = static_cast<int>(halfWithCentre.size());
    const int n = 2 * half - 1;
    taps_.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < half; ++k) {
        taps_[static_cast<std::size_t>(k)] = halfWithCentre[static_cast<std::size_t>(k)];
        taps_[static_cast<std::size_t>(n - 1 - k)] = halfWithCentre[static_cast<std::size_t>(k)];
    }
    for (float t : taps_) tapSum_ += t;
    history_.assign(static_cast<std::size_t>(2 * n), 0.0f);
}

int FskShapingFilter::Apply(int sample) {
    const int n = Taps();
    if (n == 0) return sample;
    // Each sample is written at pos_ and pos_ + n, so history_[pos_ + 1 .. pos_ + n] holds the last
    // n samples, oldest first.
    pos_ = (pos_ + 1) % n;
    const auto value = static_cast<float>(sample);
    history_[static_cast<std::size_t>(pos_)] = value;
    history_[static_cast<std::size_t>(pos_ + n)] = value;
    const float* h = history_.data() + pos_ + 1;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) sum += static_cast<double>(taps_[static_cast<std::size_t>(k)]) * h[k];
    return static_cast<int>(sum / tapSum_);
}

void FskShapingFilter::Clear() {
    std::fill(history_.begin(), history_.end(), 0.0f);
    pos_ = 0;
}

int dmr_rrc_filter(FskShapingFilter& filter, int sample) { return filter.Apply(sample); }
