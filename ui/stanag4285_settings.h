// The STANAG 4285 settings: the chosen bit rate and interleaver, as positions in the settings
// dialog's lists (-1: none chosen).
#pragma once

struct Stanag4285Settings {
    int bitRateIndex = 0;      // "75", "150", "300", "600", "1200", "2400", "3600" bit/s
    int interleaverIndex = 0;  // 0 short, 1 long
};
