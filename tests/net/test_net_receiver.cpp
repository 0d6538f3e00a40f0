// The network receiver client against the loopback peer: the exact command bytes, and the stream
// agent's network source.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "signal/net/net_receiver.h"
#include "signal/net/receiver_address.h"
#include "signal/sources/stream_agent.h"
#include "tests/net/loopback_peer.h"
#include "tests/sources/agent_fakes.h"

using std::chrono::milliseconds;

namespace {

// Whether a UDP socket can bind the port on any address, as the receiver's stream socket does.
bool UdpPortIsFree(int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    // The probe closes its socket again, so the answer holds for this moment only. A failed socket
    // call counts as not free.
    const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    ::close(fd);
    return free;
}

// One command as it goes on the wire: its text, "\r\n" and the terminating NUL.
std::string Wire(const std::string& text) { return text + "\r\n" + std::string(1, '\0'); }

// The commands one Tune is expected to send, in wire order. freq is the megahertz text with three
// decimals and bw the bandwidth in hertz. The attenuation at the end is fixed at 5, whatever was
// set before.
std::string TuneSequence(const std::string& freq, const std::string& bw, const std::string& address, int port) {
    const std::string p = std::to_string(port);
    // The FREQ text carries its own line end and Wire adds another, so the bytes are "FREQ
    // 145.500E6\r\n\r\n" and the NUL.
    return Wire("TRAC:UDP:DEL ALL") + Wire("FREQ " + freq + "E6\r\n") + Wire("BWID " + bw) +
           Wire("SENSe:FREQuency:FIXed:AFC OFF") + Wire("SYST:IF:REM:MODE SHORT") + Wire("DISP:MENU IQ") +
           Wire("SENS:DEM IQ") + Wire("TRAC:UDP:DEL ALL") + Wire("TRAC:UDP:TAG '" + address + "'," + p + ",IF") +
           Wire("TRAC:UDP:FLAG '" + address + "'," + p + ",'VOLT:AC','FREQ:RX'") + Wire("INPut:ATTenuation 5");
}

}  // namespace

TEST(NetReceiverCommands, ConnectTuneBandwidthAttenuationAndCloseOnTheWire) {
    LoopbackReceiverPeer peer;
    // Stream port 0 takes any free UDP port, so the test does not depend on 19000 being available.
    CNetReceiver receiver(0);
    ASSERT_TRUE(receiver.Connect("127.0.0.1", std::to_string(peer.TcpPort())));
    // Read while the session is open, because the expected TAG and FLAG commands must name the
    // port that was really bound.
    const int udp = receiver.Socket().UdpPort();
    EXPECT_GT(udp, 0);
    EXPECT_EQ(receiver.Tune(145.5), 1);
    // Index 0 is 500000 Hz. The first Tune went out with 1000000, the second must repeat the new
    // value.
    receiver.SetBandwidth(0);
    receiver.SetAttenuation(12);
    receiver.Tune(433.92);
    receiver.Close();
    // The peer counts a close only after it has read everything sent before it, so once this
    // returns the recorded bytes are complete.
    ASSERT_TRUE(peer.WaitClosed(milliseconds(2000)));
    // The first and last delete commands belong to Connect and Close; each TuneSequence holds two
    // more of its own.
    const std::string expected = Wire("TRAC:UDP:DEL ALL") + TuneSequence("145.500", "1000000", "127.0.0.1", udp) +
                                 Wire("BWID 500000") + Wire("INPut:ATTenuation 12") +
                                 TuneSequence("433.920", "500000", "127.0.0.1", udp) + Wire("TRAC:UDP:DEL ALL");
    EXPECT_EQ(peer.Bytes(), expected);
    EXPECT_EQ(receiver.BandwidthIndex(), 0);
}

TEST(NetReceiverCommands, DefaultPortsNameTheStreamPort19000) {
    // The stream port goes into the TAG and FLAG commands; with the default it is 19000.
    CNetReceiver receiver;
    // There is no connection here: the port number is known before any socket is opened.
    EXPECT_EQ(receiver.Socket().UdpPort(), 19000);
    EXPECT_EQ(CNetReceiver::kDefaultTcpPort, 5555);
}

// With the default stream port the receiver is told, in these exact bytes, to stream to 19000.
TEST(NetReceiverCommands, DefaultStreamPortGoesOnTheWireAs19000) {
    if (!UdpPortIsFree(19000)) GTEST_SKIP() << "UDP port 19000 is taken on this machine";
    LoopbackReceiverPeer peer;
    CNetReceiver receiver;
    ASSERT_TRUE(receiver.Connect("127.0.0.1", std::to_string(peer.TcpPort())));
    EXPECT_EQ(receiver.Tune(145.5), 1);
    receiver.Close();
    ASSERT_TRUE(peer.WaitClosed(milliseconds(2000)));
    const std::string bytes = peer.Bytes();
    // Searches for the two commands that carry the port; the full sequence is compared in the test
    // above.
    EXPECT_NE(bytes.find(Wire("TRAC:UDP:TAG '127.0.0.1',19000,IF")), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(Wire("TRAC:UDP:FLAG '127.0.0.1',19000,'VOLT:AC','FREQ:RX'")), std::string::npos) << bytes;
}

TEST(NetReceiverCommands, FrequencyTextHasThreeDecimals) {
    struct Row { double mhz; const char* text; };
    // 1799.99949 must stay 1799.999 and not round up to 1800.000. The line end is part of the text
    // this function returns.
    for (const Row r : {Row{145.5, "FREQ 145.500E6\r\n"}, Row{20.0, "FREQ 20.000E6\r\n"},
                        Row{1799.99949, "FREQ 1799.999E6\r\n"}, Row{0.0, "FREQ 0.000E6\r\n"}}) {
        EXPECT_EQ(CNetReceiver::FrequencyCommand(r.mhz), r.text);
    }
}

TEST(NetReceiverCommands, NothingIsSentWithoutAConnection) {
    LoopbackReceiverPeer peer;
    CNetReceiver receiver(0);
    receiver.Tune(145.5);
    receiver.SetBandwidth(1);
    receiver.SendCommand("DISP:MENU IQ");
    EXPECT_FALSE(receiver.Connect("127.0.0.1 ", std::to_string(peer.TcpPort())));  // refused address
    // The quote would end the quoted address inside the TAG and FLAG commands, and the line break
    // would start a new command.
    EXPECT_FALSE(receiver.Connect("host'\r\n*RST", std::to_string(peer.TcpPort())));
    // With no bytes expected there is nothing to wait for, so this gives the peer, which polls in
    // 20 ms steps, time to record any that were sent by mistake.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(peer.Bytes(), "");
    EXPECT_FALSE(receiver.IsConnected());
}

TEST(NetReceiverCommands, ReconnectStartsAFreshSession) {
    LoopbackReceiverPeer peer;
    CNetReceiver receiver(0);
    ASSERT_TRUE(receiver.Connect("127.0.0.1", std::to_string(peer.TcpPort())));
    // Connecting again without Close must replace the session and leave the receive thread
    // running.
    ASSERT_TRUE(receiver.Connect("127.0.0.1", std::to_string(peer.TcpPort())));
    EXPECT_TRUE(receiver.Socket().IsReceiving());
    receiver.Close();
    // Waits for bytes and not for a close, since the close of the first connection would already
    // satisfy WaitClosed. The three commands are one for each Connect and one for Close.
    ASSERT_TRUE(peer.WaitForBytes(3 * Wire("TRAC:UDP:DEL ALL").size(), milliseconds(2000)));
    EXPECT_EQ(peer.Bytes(), Wire("TRAC:UDP:DEL ALL") + Wire("TRAC:UDP:DEL ALL") + Wire("TRAC:UDP:DEL ALL"));
}

// ---- the stream agent's network source ----

namespace {
// The member order matters: agent is built from the peer's port and the two fakes, so it comes
// last, and it is destroyed first, while they still exist.
struct NetAgentRig {
    LoopbackReceiverPeer peer;
    FakeOwner owner;
    FakeRtlDevice rtl;
    CStreamAgent agent{owner, rtl, StreamAgentPorts{peer.TcpPort(), 0}};
};
}  // namespace

TEST(StreamAgentNet, OpensTunesStreamsAndCloses) {
    NetAgentRig rig;
    ASSERT_EQ(rig.agent.OpenSource(SourceType::NetworkReceiver), 1);
    EXPECT_EQ(rig.owner.rate.load(), 1280000.0);  // bandwidth index 1
    // The test plays the owner's part and sets the source and open state itself once OpenSource
    // has succeeded.
    rig.owner.source = SourceType::NetworkReceiver;
    rig.owner.open = true;
    rig.agent.SetFrequency(145.5);
    const int udp = rig.agent.NetReceiver().Socket().UdpPort();
    // Four datagrams hold 33,120 values, enough for one block of 32,768. Starting at 30000 makes
    // the ramp pass 32767 inside the block: value 2768 is 32768, which reads as -32768, so sign
    // handling is tested too.
    for (std::uint32_t d = 0; d < 4; ++d) {
        ASSERT_TRUE(LoopbackReceiverPeer::SendDatagram(udp, LoopbackReceiverPeer::RampDatagram(d * 8280 + 30000)));
    }
    // The block may need a few passes to arrive; each pass waits at most the bounded read.
    bool produced = false;
    for (int i = 0; i < 20 && !produced; ++i) produced = rig.agent.ReadSourceBlock();
    ASSERT_TRUE(produced);
    std::vector<float> block;
    ASSERT_TRUE(rig.owner.PopBlock(block));
    for (std::size_t k = 0; k < 32768; ++k) {
        // The samples reach the block as plain floats, without scaling.
        ASSERT_EQ(block[k], static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(30000 + k))));
    }
    rig.agent.SetNetAttenuation(7);
    EXPECT_EQ(rig.agent.CloseSource(), 1);
    ASSERT_TRUE(rig.peer.WaitClosed(milliseconds(2000)));
    // The closing delete comes after the attenuation, so CloseSource must send it before the
    // connection goes down.
    EXPECT_EQ(rig.peer.Bytes(), Wire("TRAC:UDP:DEL ALL") + TuneSequence("145.500", "1000000", "127.0.0.1", udp) +
                                    Wire("INPut:ATTenuation 7") + Wire("TRAC:UDP:DEL ALL"));
}

TEST(StreamAgentNet, SilentReceiverEndsThePassWithoutABlock) {
    NetAgentRig rig;
    // Set before the open, so OpenSource must already report the rate of index 0, 640000, and not
    // the 1280000 of index 1.
    rig.agent.SetNetBandwidth(0);
    ASSERT_EQ(rig.agent.OpenSource(SourceType::NetworkReceiver), 1);
    EXPECT_EQ(rig.owner.rate.load(), 640000.0);
    rig.owner.source = SourceType::NetworkReceiver;
    rig.owner.open = true;
    // The peer sends no datagrams, so the read runs into its time limit; neither the ring nor the
    // spectrum may receive anything.
    EXPECT_FALSE(rig.agent.ReadSourceBlock());
    EXPECT_EQ(rig.owner.ring.Count(), 0);
    EXPECT_EQ(rig.owner.spectrum.Count(), 0u);
}

TEST(StreamAgentNet, BadAddressSettingIsRefusedWithAMessage) {
    NetAgentRig rig;
    // Begins like a valid address, but the quote, the comma and the line break would alter the
    // commands it is placed in.
    rig.owner.receiverAddress = "10.0.0.1',19000,IF\r\n*RST";
    EXPECT_EQ(rig.agent.OpenSource(SourceType::NetworkReceiver), 0);
    EXPECT_EQ(rig.owner.messages, std::vector<std::string>{NS_SOCKET::kBadReceiverAddressMessage});
    EXPECT_FALSE(rig.agent.NetReceiver().IsConnected());
}

TEST(StreamAgentNet, EmptyAddressSettingMeansLoopback) {
    NetAgentRig rig;
    rig.owner.receiverAddress = "";
    EXPECT_EQ(rig.agent.OpenSource(SourceType::NetworkReceiver), 1);
    EXPECT_TRUE(rig.owner.messages.empty());
}

TEST(StreamAgentNet, UnreachableReceiverDoesNotOpen) {
    FakeOwner owner;
    FakeRtlDevice rtl;
    // A port nothing listens on (the peer is gone once its object is).
    int port = 0;
    {
        LoopbackReceiverPeer gone;
        port = gone.TcpPort();
    }
    CStreamAgent agent(owner, rtl, StreamAgentPorts{port, 0});
    EXPECT_EQ(agent.OpenSource(SourceType::NetworkReceiver), 0);
    // A failed control connection must not leave the stream socket open.
    EXPECT_FALSE(agent.NetReceiver().Socket().IsUdpOpen());
}
