/*
 * Subtracts from each group of samples that group's own average, in two passes so that the work
 * can be done in place.
 */
#include "signal/dsp/block_mean.h"

void remove_block_mean(const double* in, double* out, int count) {
    constexpr double kInverseGroup = 1.0 / kMeanGroupSamples;  // 0.015625
    for (int start = 0; start < count; start += kMeanGroupSamples) {
        // The last group may be short: a count of 100 gives groups of 64 and 36.
        const int size = count - start < kMeanGroupSamples ? count - start : kMeanGroupSamples;
        double sum = 0.0;
        for (int i = 0; i < size; ++i) sum += in[start + i];
        // 1/64 is exact in binary, so multiplying equals dividing.
        const double mean = size == kMeanGroupSamples ? sum * kInverseGroup : sum / size;
        for (int i = 0; i < size; ++i) out[start + i] = in[start + i] - mean;
    }
}
