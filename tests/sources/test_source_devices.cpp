// The sources on the real librtlsdr and PortAudio, on a machine without a receiver or an input device.

#include <gtest/gtest.h>

#include "signal/sources/rtl_sdr_device.h"
#include "signal/sources/stream_agent.h"
#include "tests/sources/agent_fakes.h"

TEST(RtlSdrDevice, NoReceiverMeansTheSourceDoesNotOpen) {
    CRtlSdrDevice device;
    if (device.DeviceCount() > 0) GTEST_SKIP() << "a receiver is attached";
    EXPECT_FALSE(device.Open(0));
    EXPECT_FALSE(device.IsOpen());
    int n = -1;
    std::uint8_t buf[16];
    EXPECT_LT(device.ReadSync(buf, sizeof buf, &n), 0);
    EXPECT_EQ(n, 0);
    int gains[4];
    EXPECT_LT(device.GetTunerGains(gains, 4), 0);

    FakeOwner owner;
    CStreamAgent agent(owner, device);
    EXPECT_EQ(agent.OpenSource(SourceType::RtlSdr), 0);
    EXPECT_EQ(owner.gainCount, -1);  // no gain table without a device
}

TEST(SoundCardSource, WithoutInputDeviceIsNotOpen) {
    FakeOwner owner;
    FakeRtlDevice rtl;
    CStreamAgent agent(owner, rtl);
    owner.soundDevice = -1;
    EXPECT_EQ(agent.OpenSource(SourceType::SoundCard), 0);
    EXPECT_FALSE(agent.SoundInput().IsRunning());
    EXPECT_EQ(agent.OpenSource(SourceType::None), 0);
}
