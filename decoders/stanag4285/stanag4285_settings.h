#pragma once
// The STANAG 4285 settings: the chosen bit rate and interleaver, as positions in the settings
// dialog's lists.

struct Stanag4285Settings {
    int bitRateIndex = 0;      // "75", "150", "300", "600", "1200", "2400", "3600" bit/s
    int interleaverIndex = 0;  // 0 short, 1 long
};

// "long" when the interleaver flag is set, else "short".
inline const char* stanag4285_interleaver_name(int flag) { return flag ? "long" : "short"; }
