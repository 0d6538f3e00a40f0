// The file-information texts of a playable recording.

#include <gtest/gtest.h>

#include <cstdint>

#include "signal/sources/wave_file_info.h"

using namespace sources;

// The duration is (values / rate) / 2 + 1 whole seconds: two values per complex sample, rounded
// down, plus one.
TEST(WaveFileInfo, DurationCountsComplexSamplesInWholeSecondsPlusOne) {
    struct Row { std::uint64_t values; const char* duration; };
    for (const Row r : {Row{20480000, "11"},            // 10 s of I/Q
                        Row{65536, "1"},                // one read
                        Row{2048000 - 2, "1"},          // just under 1 s
                        Row{2048000, "2"},              // exactly 1 s
                        Row{std::uint64_t{1} << 31, "1049"}}) {  // the 2 GB cap in 8-bit values
        SCOPED_TRACE(r.values);
        const WaveFileInfo info = DescribeWaveFile(kFileRate, 8, r.values);
        EXPECT_EQ(info.rate, "1024000");
        EXPECT_EQ(info.bits, "8");
        EXPECT_EQ(info.duration, r.duration);
    }
    EXPECT_EQ(DescribeWaveFile(kFileRate, 16, 0).bits, "16");
    EXPECT_EQ(DescribeWaveFile(0, 16, 1000).duration, "0");  // no rate: no division
}
