// The sockets of the network receiver client: names and ports, the address setting, datagram
// assembly into ring 5, the filters on the stream, stopping and bounded connects.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "signal/net/net_receiver.h"
#include "signal/net/receiver_address.h"
#include "signal/net/socket_comm.h"
#include "tests/net/loopback_peer.h"

using namespace NS_SOCKET;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {
// Values in one block. PopBlock takes its length in bytes, hence kBlock * 2 in the calls below.
constexpr std::size_t kBlock = 32768;

std::string Dotted(in_addr a) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// A connected client whose stream socket listens on a free port, peer on loopback.
struct StreamRig {
    // Declared before socket, so the client is destroyed first and its peer outlives it.
    LoopbackReceiverPeer peer;
    CSocketManager socket{0};
    bool Open() {
        // The order is required: the receive thread starts only when both the control connection
        // and the UDP socket exist. The && stops at the first step that fails.
        return socket.ConnectTo("127.0.0.1", std::to_string(peer.TcpPort())) && socket.OpenUdp() == 1 &&
               socket.StartReceiveThread();
    }
    bool Send(const std::vector<std::uint8_t>& d, const char* from = "127.0.0.1") {
        return LoopbackReceiverPeer::SendDatagram(socket.UdpPort(), d, from);
    }
};
}  // namespace

TEST(SocketNames, PortTextIsANumberOrAService) {
    struct Row { const char* text; int port; };
    // 0 is both a valid result and the failure value. 65536 gives 0 as out of range, and "12ab"
    // gives 12 because the leading digits count.
    for (const Row r : {Row{"5555", 5555}, Row{"19000", 19000}, Row{"0", 0}, Row{"65535", 65535}, Row{"65536", 0},
                        Row{"99999999999", 0}, Row{"12ab", 12}, Row{"", 0}, Row{"no-such-service-here", 0}}) {
        EXPECT_EQ(GetPortNumber(r.text), r.port) << r.text;
    }
    // A named service gives the system's port for it, where the system knows it.
    if (servent* s = ::getservbyname("http", "tcp")) {
        // s_port is in network byte order, while GetPortNumber returns host order.
        EXPECT_EQ(GetPortNumber("http"), ntohs(s->s_port));
    }
}

TEST(SocketNames, HostAddressFromDottedTextOrName) {
    struct Row { const char* text; const char* address; };
    for (const Row r : {Row{"127.0.0.1", "127.0.0.1"}, Row{"10.1.2.3", "10.1.2.3"},
                        Row{"255.255.255.255", "255.255.255.255"}, Row{"localhost", "127.0.0.1"}}) {
        in_addr a{};
        ASSERT_TRUE(GetHostAddress(r.text, a)) << r.text;
        EXPECT_EQ(Dotted(a), r.address);
    }
    in_addr a{};
    // The .invalid domain is reserved and does not resolve, so this exercises a failed lookup.
    EXPECT_FALSE(GetHostAddress("no-such-host.invalid", a));
    EXPECT_FALSE(GetHostAddress("010.1.1.1", a)) << "digits and dots are never read as octal";
    EXPECT_FALSE(GetHostAddress("2130706433", a)) << "nor as a single number";
    EXPECT_FALSE(GetLocalHostName().empty());
}

TEST(ReceiverAddress, OnlyDottedIpv4OrHostNames) {
    struct Row { std::string text; bool ok; };
    // Names may have up to 253 characters; 254 is refused, as are non-ASCII bytes. Hexadecimal
    // text is refused where the whole would read as a numeric address, but "0x7f-rx" and "rx.0x7f"
    // are ordinary names and pass.
    const std::vector<Row> rows = {
        {"127.0.0.1", true}, {"192.168.1.20", true}, {"receiver-1.lab", true}, {"ESMD", true},
        {"", false}, {"a b", false}, {"host'", false}, {"host\r\nRST", false}, {"-host", false}, {"host.", false},
        {"h\xc3\xa9", false}, {"a,b", false}, {std::string(253, 'a'), true}, {std::string(254, 'a'), false},
        // Leading zeros and numeric forms would reach another host than the one the commands name.
        {"192.168.001.020", false}, {"010.1.1.1", false}, {"0.0.0.0", true}, {"10.0.0.100", true},
        {"0x7f.1", false}, {"0x7f000001", false}, {"0x7f-rx", true}, {"rx.0x7f", true},
    };
    for (const Row& r : rows) EXPECT_EQ(IsValidReceiverAddress(r.text), r.ok) << r.text;
    // The empty text is not a valid address itself; it stands for the default, and other text
    // comes back unchanged.
    EXPECT_EQ(ReceiverAddressOrDefault(""), "127.0.0.1");
    EXPECT_EQ(ReceiverAddressOrDefault("rx"), "rx");
}

// Four datagrams give the first block (33,120 values: 352 stay); four more the second (704 stay).
TEST(DatagramAssembly, RampBecomesWholeBlocks) {
    CSocketManager socket(0);
    // OpenUdp also creates the assembly buffers. No receive thread runs, so the test feeds
    // OnReceive directly and the results are deterministic.
    ASSERT_EQ(socket.OpenUdp(), 1);
    std::vector<std::int16_t> block(kBlock);
    std::uint32_t next = 0;
    const std::size_t left[] = {352, 704};
    for (int b = 0; b < 2; ++b) {
        for (int d = 0; d < 4; ++d, next += 8280) {
            // The ring stays empty until the fourth datagram of each round: three bring 24,840
            // values, or 25,192 with the 352 carried over, still short of 32,768.
            EXPECT_EQ(socket.Ring().Count(), 0);
            socket.OnReceive(LoopbackReceiverPeer::RampDatagram(next).data(), CSocketManager::kDatagramBytes);
        }
        EXPECT_EQ(socket.AssemblyCount(), left[b]);
        // A wait of 0 is enough, because OnReceive ran on this thread and the block is already
        // there.
        ASSERT_TRUE(socket.Ring().PopBlock(block.data(), kBlock * 2, 0));
        for (std::size_t k = 0; k < kBlock; ++k) {
            // The second block must continue at 32768, which reads as -32768. This shows that the
            // values left from the first round come first, with no gap or repeat.
            ASSERT_EQ(block[k], static_cast<std::int16_t>(static_cast<std::uint16_t>(b * kBlock + k))) << k;
        }
    }
    socket.StopComm();
}

TEST(DatagramAssembly, WrongSizesAreDropped) {
    CSocketManager socket(0);
    ASSERT_EQ(socket.OpenUdp(), 1);
    std::vector<std::uint8_t> d = LoopbackReceiverPeer::RampDatagram(0);
    // Covers an empty datagram, a bare header, one byte off on either side, and a much longer one.
    for (std::size_t len : {std::size_t{0}, std::size_t{28}, CSocketManager::kDatagramBytes - 1,
                            CSocketManager::kDatagramBytes + 1, std::size_t{32768}}) {
        std::vector<std::uint8_t> bytes(len, 1);
        // The bytes start like a good datagram and the rest is filler, so only the length can be
        // the reason for the drop.
        std::copy_n(d.begin(), std::min(len, d.size()), bytes.begin());
        socket.OnReceive(bytes.data(), bytes.size());
        EXPECT_EQ(socket.AssemblyCount(), 0u) << len;
    }
}

TEST(DatagramAssembly, NothingIsAssembledBeforeTheBuffersExist) {
    CSocketManager socket(0);
    // OpenUdp has not been called, so even a full-sized datagram must be ignored.
    socket.OnReceive(LoopbackReceiverPeer::RampDatagram(0).data(), CSocketManager::kDatagramBytes);
    EXPECT_EQ(socket.AssemblyCount(), 0u);
}

TEST(StreamSocket, ReceivesOnlyFullDatagramsFromTheReceiver) {
    StreamRig rig;
    ASSERT_TRUE(rig.Open());
    // Dropped: short, long, and full ones from another local address.
    ASSERT_TRUE(rig.Send(std::vector<std::uint8_t>(100, 9)));
    ASSERT_TRUE(rig.Send(std::vector<std::uint8_t>(CSocketManager::kDatagramBytes + 2, 9)));
    // These have the right size and are enough for a block of their own. Only the sender address
    // sets them apart, since the client is connected to 127.0.0.1. If they got through, the block
    // would start at 50000 and not at 0.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(rig.Send(LoopbackReceiverPeer::RampDatagram(50000), "127.0.0.2"));
    std::uint32_t next = 0;
    for (int i = 0; i < 4; ++i, next += 8280) ASSERT_TRUE(rig.Send(LoopbackReceiverPeer::RampDatagram(next)));
    std::vector<std::int16_t> block(kBlock);
    // The receive thread fills the ring here, so the pop needs a real wait.
    ASSERT_TRUE(rig.socket.Ring().PopBlock(block.data(), kBlock * 2, 2000));
    for (std::size_t k = 0; k < kBlock; ++k) ASSERT_EQ(block[k], static_cast<std::int16_t>(k)) << k;
    // The four good datagrams leave 352 values, too few for another block; any of the dropped full
    // ones would have shown up here.
    EXPECT_FALSE(rig.socket.Ring().PopBlock(block.data(), kBlock * 2, 100));  // no second block
    rig.socket.StopComm();
    // Stopping discards those 352 values, so a later session does not begin with old samples.
    EXPECT_EQ(rig.socket.AssemblyCount(), 0u);
}

TEST(StreamSocket, StopReturnsPromptlyAndIsRepeatable) {
    StreamRig rig;
    ASSERT_TRUE(rig.Open());
    EXPECT_TRUE(rig.socket.IsReceiving());
    EXPECT_FALSE(rig.socket.StartReceiveThread());  // one thread at a time
    std::this_thread::sleep_for(milliseconds(30));  // the thread is waiting in its receive
    const auto start = Clock::now();
    rig.socket.StopComm();
    // A receive that is not woken would block until the peer sends, which it never does here.
    EXPECT_LT(Clock::now() - start, milliseconds(200));
    EXPECT_FALSE(rig.socket.IsReceiving());
    EXPECT_FALSE(rig.socket.IsConnected());
    EXPECT_FALSE(rig.socket.IsUdpOpen());
    // Stopping again when all is closed must simply return.
    rig.socket.StopComm();
    EXPECT_TRUE(rig.peer.WaitClosed(milliseconds(1000)));
}

TEST(StreamSocket, ThreadNeedsBothSockets) {
    CSocketManager socket(0);
    EXPECT_FALSE(socket.StartReceiveThread());
    ASSERT_EQ(socket.OpenUdp(), 1);
    EXPECT_FALSE(socket.StartReceiveThread());  // no control connection
}

TEST(StreamSocket, BindFailureIsReported) {
    CSocketManager first(0);
    ASSERT_EQ(first.OpenUdp(), 1);
    // Takes the port number the first socket was given, so its bind collides with a socket still
    // open.
    CSocketManager second(first.UdpPort());
    EXPECT_EQ(second.OpenUdp(), 0);
    EXPECT_FALSE(second.IsUdpOpen());
}

TEST(NetReceiverRead, SilentReceiverTimesOutWithinTheBound) {
    CNetReceiver receiver(0);
    // Filled with 5 so that a write to the buffer would show.
    std::vector<std::int16_t> block(kBlock, 5);
    const auto start = Clock::now();
    // No connection is made and nothing is sent, so the call can only end by its time limit.
    EXPECT_FALSE(receiver.ReadBlock(block.data()));
    const auto took = Clock::now() - start;
    // The 5 ms of slack allows for timer rounding; the upper bound is wide to tolerate a busy
    // machine.
    EXPECT_GE(took, milliseconds(CNetReceiver::kReadWaitMs - 5));
    EXPECT_LT(took, milliseconds(1000));
    EXPECT_EQ(block[0], 5);
}

TEST(ControlConnection, FailsForRefusedUnknownOrDuplicate) {
    LoopbackReceiverPeer peer;
    CSocketComm comm(0);
    EXPECT_FALSE(comm.ConnectTo("127.0.0.1", "no-such-service-here"));  // port 0
    // A port nothing listens on: bind one, read it back, close it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // Loopback refuses this at once, so it tests refusal and not the timeout.
    EXPECT_FALSE(comm.ConnectTo("127.0.0.1", std::to_string(ntohs(a.sin_port))));
    // The same object must still connect after two failed attempts.
    ASSERT_TRUE(comm.ConnectTo("127.0.0.1", std::to_string(peer.TcpPort())));
    EXPECT_FALSE(comm.ConnectTo("127.0.0.1", std::to_string(peer.TcpPort())));  // already open
    // The refused duplicate must leave the first connection usable; Send returns the number of
    // bytes sent, here 1.
    EXPECT_EQ(comm.Send("x", 1, 1000), 1);
    comm.StopComm();
    EXPECT_EQ(comm.Send("x", 1, 1000), 0);  // not connected
}

// A listener whose accept queue is full drops further connection requests, as an unreachable host
// would: the connect must give up within its bound.
TEST(ControlConnection, UnreachableReceiverFailsWithinTheBound) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Even with a backlog of 0 the system may queue a connection or so, which is why the loop
    // below has to fill it.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string port = std::to_string(ntohs(a.sin_port));
    // Fill the accept queue (bounded: a handful of connections at most).
    std::vector<CSocketComm*> fillers;
    bool blocked = false;
    for (int i = 0; i < 8 && !blocked; ++i) {
        auto* c = new CSocketComm(0);
        c->SetConnectTimeoutMs(200);
        const auto start = Clock::now();
        const bool ok = c->ConnectTo("127.0.0.1", port);
        // A quick failure would be a refusal. Only one that lasts most of the 200 ms limit shows
        // that requests are being dropped.
        blocked = !ok && Clock::now() - start >= milliseconds(150);
        fillers.push_back(c);
    }
    ASSERT_TRUE(blocked) << "the accept queue never filled";
    CSocketComm comm(0);
    comm.SetConnectTimeoutMs(300);
    const auto start = Clock::now();
    EXPECT_FALSE(comm.ConnectTo("127.0.0.1", port));
    const auto took = Clock::now() - start;
    // The lower bound proves that the connect waited out its 300 ms and was not refused; the upper
    // one proves that the limit set here applies and not the system's much longer one.
    EXPECT_GE(took, milliseconds(250));
    EXPECT_LT(took, milliseconds(1500));
    for (CSocketComm* c : fillers) delete c;
    ::close(listener);
}
