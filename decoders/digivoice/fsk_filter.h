#pragma once
// The receive shaping filters of the four-level FSK decoders: symmetric low-pass FIRs at 48,000
// samples/s, normalised to unit gain at DC by dividing by the sum of their taps. The 61-tap filter
// (DMR, NXDN96) is flat to about 2.4 kHz, the 135-tap one (NXDN48) to about 1.2 kHz. Each decoder
// keeps its own histories.

#include <array>
#include <span>
#include <vector>

class FskShapingFilter {
public:
    // The filter whose taps are the given first half plus the centre tap (the rest mirrors it).
    explicit FskShapingFilter(std::span<const float> halfWithCentre);

    // Shifts the sample into the history and returns the filtered value, truncated toward zero.
    int Apply(int sample);
    // Empties the history.
    void Clear();

    int Taps() const { return static_cast<int>(taps_.size()); }
    const std::vector<float>& TapValues() const { return taps_; }
    double TapSum() const { return tapSum_; }

private:
    std::vector<float> taps_;
    double tapSum_ = 0.0;
    // The history twice over, so that the newest Taps() samples are always contiguous.
    std::vector<float> history_;
    int pos_ = 0;
};

// Taps 0 to 30 of the 61-tap filter (30 is the centre).
extern const std::array<float, 31> kFskRrc61HalfTaps;
// Taps 0 to 67 of the 135-tap filter (67 is the centre).
extern const std::array<float, 68> kFskNxdn135HalfTaps;

// One sample through a shaping filter and its history.
int dmr_rrc_filter(FskShapingFilter& filter, int sample);
