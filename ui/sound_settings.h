// The sound-card input settings that the sound settings dialog edits: which input device, which
// channel and which sample rate are chosen, with the names of the devices to choose from. The
// indexes are positions in the dialog's lists (-1: none chosen), not device numbers.
#pragma once

#include <array>
#include <string>

struct SoundSettings {
    static constexpr int kMaxDeviceNames = 20;

    int inputDeviceIndex = 0;
    int inputChannelIndex = 0;
    int sampleRateIndex = 0;
    std::array<std::string, kMaxDeviceNames> deviceNames{};  // UTF-8
    int deviceNameCount = 0;  // how many of deviceNames are in use
};
