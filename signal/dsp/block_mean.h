#pragma once
// Removal of the mean (DC) of each consecutive group of kMeanGroupSamples values of a block.

inline constexpr int kMeanGroupSamples = 64;

// count is a multiple of kMeanGroupSamples (32768 and 1024 in use); a trailing partial group is
// treated as a group of its own. in and out may be the same array.
void remove_block_mean(const double* in, double* out, int count);
