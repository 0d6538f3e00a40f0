// The stand-in librtlsdr, driven through the program's own RTL-SDR device and stream agent. This
// executable links the stand-in ahead of the real library, so every rtlsdr_* call lands in it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "signal/sources/rtl_sdr_device.h"
#include "signal/sources/sample_conversion.h"
#include "signal/sources/stream_agent.h"
#include "tests/sources/agent_fakes.h"
#include "tests/sources/wave_fixture.h"

using namespace fixture;

namespace {

class FakeRtlSdrTest : public testing::Test {
protected:
    void SetUp() override {
        // 40,000 bytes are one full read of 32,768 and 7,232 more. The pattern repeats every 256
        // bytes and the file ends inside a cycle: its last byte is 51, the next would be 64, but a
        // loop goes back to 0, so the seam can be seen.
        for (std::size_t k = 0; k < 40000; ++k) iq_.push_back(static_cast<std::uint8_t>((k * 13) % 256));
        path_ = dir_.Write("iq.u8", iq_);
        setenv("MARVIND_FAKE_RTLSDR_IQ", path_.c_str(), 1);
        setenv("MARVIND_FAKE_RTLSDR_PACE", "0", 1);
        unsetenv("MARVIND_FAKE_RTLSDR_LOOP");
        unsetenv("MARVIND_FAKE_RTLSDR_LOG");
    }
    void TearDown() override { unsetenv("MARVIND_FAKE_RTLSDR_IQ"); }

    TempDir dir_;
    Bytes iq_;
    std::string path_;
};

}  // namespace

TEST_F(FakeRtlSdrTest, NoFileNoDevice) {
    unsetenv("MARVIND_FAKE_RTLSDR_IQ");
    CRtlSdrDevice device;
    EXPECT_EQ(device.DeviceCount(), 0);
    EXPECT_FALSE(device.Open(0));
    // The device count depends on the variable being set, not on the file being there; a missing
    // file shows only when the device is opened. setenv copies the text, so the temporary path may
    // go away after the call.
    setenv("MARVIND_FAKE_RTLSDR_IQ", (dir_.Path() / "absent").c_str(), 1);
    EXPECT_EQ(device.DeviceCount(), 1);
    EXPECT_FALSE(device.Open(0));  // the file cannot be opened
}

TEST_F(FakeRtlSdrTest, ServesTheFileInOrderAndLoops) {
    CRtlSdrDevice device;
    ASSERT_EQ(device.DeviceCount(), 1);
    ASSERT_TRUE(device.Open(0));
    // There is one device, so index 1 is refused; the reads below show that device 0 stays open.
    EXPECT_FALSE(device.Open(1));
    EXPECT_EQ(device.SetSampleRate(1024000), 0);
    EXPECT_EQ(device.GetSampleRate(), 1024000u);
    std::vector<std::uint8_t> buf(32768);
    int n = 0;
    ASSERT_EQ(device.ReadSync(buf.data(), 32768, &n), 0);
    ASSERT_EQ(n, 32768);
    EXPECT_EQ(buf, Bytes(iq_.begin(), iq_.begin() + 32768));
    ASSERT_EQ(device.ReadSync(buf.data(), 32768, &n), 0);
    ASSERT_EQ(n, 32768);
    // 7,232 bytes to the end of the file, then from its start again.
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 7232, iq_.begin() + 32768));
    EXPECT_TRUE(std::equal(buf.begin() + 7232, buf.end(), iq_.begin()));
}

TEST_F(FakeRtlSdrTest, WithoutLoopTheLastReadIsShort) {
    setenv("MARVIND_FAKE_RTLSDR_LOOP", "0", 1);
    CRtlSdrDevice device;
    ASSERT_TRUE(device.Open(0));
    std::vector<std::uint8_t> buf(32768);
    int n = 0;
    ASSERT_EQ(device.ReadSync(buf.data(), 32768, &n), 0);
    ASSERT_EQ(device.ReadSync(buf.data(), 32768, &n), 0);
    // The end of the file is told by the count alone: the return code stays 0 for the short read
    // of 7,232 bytes and for the empty one after it.
    EXPECT_EQ(n, 40000 - 32768);
    ASSERT_EQ(device.ReadSync(buf.data(), 32768, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(FakeRtlSdrTest, GainsAndSettingsAreLogged) {
    const std::string log = (dir_.Path() / "calls.txt").string();
    // Set before Open, so that the open call is in the log too.
    setenv("MARVIND_FAKE_RTLSDR_LOG", log.c_str(), 1);
    CRtlSdrDevice device;
    ASSERT_TRUE(device.Open(0));
    int gains[100];
    const int count = device.GetTunerGains(gains, 100);
    ASSERT_GT(count, 1);
    EXPECT_EQ(gains[0], 0);
    EXPECT_EQ(device.GetTunerGains(gains, 3), 3);  // never more than the capacity
    device.SetTunerGainMode(1);
    device.SetTunerGain(gains[2]);
    device.SetCenterFreq(145500000);
    device.SetFreqCorrection(5);
    // Closed before the log is read, because the expected text ends with the close line.
    device.Close();
    const Bytes text = ReadFile(log);
    // The whole text is compared, so order and arguments count, and so would an extra line: the
    // two gain queries above leave none.
    const std::string expected = "rtlsdr_open 0\nrtlsdr_set_tuner_gain_mode 1\nrtlsdr_set_tuner_gain " +
                                 std::to_string(gains[2]) +
                                 "\nrtlsdr_set_center_freq 145500000\nrtlsdr_set_freq_correction 5\nrtlsdr_close 0\n";
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);
}

TEST_F(FakeRtlSdrTest, PacedReadsLastAsLongAsTheSamples) {
    setenv("MARVIND_FAKE_RTLSDR_PACE", "1", 1);
    CRtlSdrDevice device;
    ASSERT_TRUE(device.Open(0));
    // The pace follows from this rate, so it has to be set before the timed reads.
    device.SetSampleRate(2048000);
    std::vector<std::uint8_t> buf(32768);
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    // Only a lower limit is checked, since a busy machine may make the reads last longer.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(device.ReadSync(buf.data(), 32768, &n), 0);
    // Each read holds 16,384 samples: 8 ms at 2,048,000 samples/s.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

TEST_F(FakeRtlSdrTest, StreamAgentPlaysTheFileThroughTheRtlPath) {
    CRtlSdrDevice device;
    FakeOwner owner;
    CStreamAgent agent(owner, device);
    // Given before the source is opened, so that the position reported to the owner during the
    // open can already point to this gain.
    agent.SetTunerGain(40);
    ASSERT_EQ(agent.OpenSource(SourceType::RtlSdr), 1);
    EXPECT_GT(owner.gainCount, 1);
    // gainPosition is an index into the table and not a gain.
    EXPECT_EQ(owner.gainTable[static_cast<std::size_t>(owner.gainPosition)], 40);
    EXPECT_EQ(device.GetSampleRate(), 1024000u);
    // The agent cannot set these two through the owner interface, so the test takes the dialog's
    // part and sets them once the open has succeeded.
    owner.source = SourceType::RtlSdr;
    owner.open = true;
    ASSERT_TRUE(agent.ReadSourceBlock());
    std::vector<float> block;
    ASSERT_TRUE(owner.PopBlock(block));
    // The first pair after the DC blocker: x - (x * 1e-5), with x from the table.
    const sources::CSampleTable table;
    const double i0 = table[iq_[0]];
    const double q0 = table[iq_[1]];
    // The DC blocker's average starts at 0 and has taken in 1e-5 of the first value when it is
    // subtracted. That relative change of 1e-5 is far more than the 4 ULPs EXPECT_FLOAT_EQ allows,
    // so a non-zero sample that bypassed the blocker would fail.
    EXPECT_FLOAT_EQ(block[0], static_cast<float>(i0 - i0 * 1e-5));
    EXPECT_FLOAT_EQ(block[1], static_cast<float>(q0 - q0 * 1e-5));
    agent.CloseSource();
    EXPECT_FALSE(device.IsOpen());
}
