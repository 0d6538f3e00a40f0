#pragma once
// Reading back the program's audio recordings (RIFF WAVE, PCM mono 16-bit) and measuring the tone
// they hold.

#include <string>
#include <vector>

namespace e2e {

struct PcmWave {
    int format = 0;    // 1: PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<double> samples;  // the 16-bit values / 32768
};

// Walks the RIFF chunks of a WAVE file's bytes; false unless it holds a format chunk followed by
// a data chunk of mono 16-bit samples, every chunk inside the file.
bool ReadPcmWave(const std::string& bytes, PcmWave& out);

// The share of the signal's power (about each block's mean) that a sine at f carries, 0 .. 1,
// measured in blocks of about blockSeconds (whole periods of f): a tone within a few hertz of f
// keeps most of its share, so a small rate error of the recording does not hide it.
double ToneShare(const std::vector<double>& x, double rate, double f, double blockSeconds = 0.05);

// The frequency between lo and hi where the signal's spectrum peaks, to about 0.25 Hz for a
// signal of a second or more: a coarse search on its first tenth of a second, then a fine one on
// the whole signal around the coarse peak.
double PeakFrequency(const std::vector<double>& x, double rate, double lo, double hi);

}  // namespace e2e
