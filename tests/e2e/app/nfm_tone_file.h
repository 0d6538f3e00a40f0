#pragma once
// The NFM recording the program is started on in runs that play a file: a 1 kHz tone at 3 kHz
// deviation, one second of 16-bit I/Q at 1,024,000 samples/s, and the settings that select the file
// source, NFM and that file.

#include <string>

#include "config/settings_file.h"

namespace e2e {

inline constexpr double kNfmToneHz = 1000.0;
// The rate of NFM's audio: of its sound stream and of its recordings.
inline constexpr int kNfmAudioRate = 96000;

// Writes the recording; false when it cannot be written.
bool WriteNfmToneFile(const std::string& path);

// Settings that start the program playing the file at wavePath in NFM, tuned to 145 MHz; the
// others keep their defaults (spectrum and waterfall shown).
config::Settings NfmFileSettings(const std::string& wavePath);

}  // namespace e2e
