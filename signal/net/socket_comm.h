#pragma once
// NS_SOCKET::CSocketComm: the control connection (TCP) and the stream socket (UDP) of the network
// receiver, with the thread that receives the stream. NS_SOCKET::CSocketManager adds the assembly
// of the receiver's datagrams into 32,768-value blocks in ring 5.
//
// On POSIX sockets: a connect bounded in time, every send with MSG_NOSIGNAL, and a receive loop that
// waits in poll() on the UDP socket and on a wake-up pipe, so that stopping never races a blocked
// receive and never frees a buffer the thread still uses. Datagrams are taken only from the address
// of the connected receiver.

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "signal/core/block_ring.h"

namespace NS_SOCKET {

// A text beginning with a digit is a decimal port number (0 when above 65,535); any other text
// names a TCP service (0 when unknown).
int GetPortNumber(const std::string& text);
// The IPv4 address of text: dotted text directly, "255.255.255.255" as the broadcast address, an
// empty text as the local host, any other text by a name lookup (its first address). False when
// the name cannot be resolved.
bool GetHostAddress(const std::string& text, in_addr& out);
// The machine's host name, then its canonical name from a lookup when there is one.
std::string GetLocalHostName();

class CSocketComm {
public:
    static constexpr int kDefaultUdpPort = 19000;
    // The longest a connect may take before it counts as failed; keeps the user interface responsive
    // when the receiver cannot be reached.
    static constexpr int kDefaultConnectTimeoutMs = 3000;
    static constexpr std::size_t kBufferBytes = 131072;       // receive and assembly buffers
    static constexpr std::size_t kMaxDatagramBytes = 32768;   // one receive takes at most this
    static constexpr int kReceivePollMs = 100;                // a receive wait, between stop checks
    static constexpr int kErrorPauseMs = 100;                 // pause after a receive error
    static constexpr int kReceiveBufferBytes = 4 << 20;       // SO_RCVBUF asked for the stream

    // udpPort: the local port of the stream (0: any free port, see UdpPort()).
    explicit CSocketComm(int udpPort = kDefaultUdpPort);
    CSocketComm(const CSocketComm&) = delete;
    CSocketComm& operator=(const CSocketComm&) = delete;
    virtual ~CSocketComm();

    // Connects the control socket. False when one is already open, when address or port cannot be
    // resolved (port 0 included), or when the connection fails or takes longer than the time-out.
    bool ConnectTo(const std::string& address, const std::string& port);
    // Creates and binds the stream socket (any local address, the stream port) and allocates the
    // buffers; assembly count 0. 1 when bound, 0 otherwise (nothing stays open then).
    int OpenUdp();
    // False when a thread already runs, or when the control or stream socket is closed.
    bool StartReceiveThread();
    // Closes the control socket, stops the receive thread, closes the stream socket, frees the
    // buffers. Returns at once when nothing is open; otherwise within one wake-up of the thread.
    void StopComm();
    // Shuts the control socket down both ways and closes it.
    void CloseTcp();

    // Sends len bytes on the control socket after waiting until it is writable (up to timeoutMs;
    // -1 waits without limit). Bytes sent; 0 when not connected or on time-out before any byte; -1
    // on error.
    int WriteComm(const void* data, std::size_t len, int timeoutMs);
    int Send(const void* data, std::size_t len, int timeoutMs) { return WriteComm(data, len, timeoutMs); }

    bool IsConnected() const { return tcp_ >= 0; }
    bool IsUdpOpen() const { return udp_ >= 0; }
    bool IsReceiving() const { return thread_.joinable(); }
    // The bound local port of the stream socket, or the configured port while it is closed.
    int UdpPort() const;
    void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    // The address of the connected receiver, from which alone datagrams are taken.
    in_addr PeerAddress() const { return peer_; }

    // Ring 5: blocks of 32,768 int16 values.
    CBlockRing& Ring() { return ring_; }

protected:
    // The receive thread's body.
    virtual void ReceiveLoop();
    // One datagram from the receiver; empty here.
    virtual void OnReceive(const std::uint8_t* data, std::size_t length);

    // The assembly buffer (kBufferBytes of int16 values) and its count, owned by the receive thread.
    std::vector<std::int16_t> assembly_;
    std::size_t assemblyCount_ = 0;

private:
    bool PauseAfterError();

    int udpPortWanted_;
    int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
    int tcp_ = -1;
    int udp_ = -1;
    int wake_[2] = {-1, -1};
    in_addr peer_{};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::uint8_t> receive_;
    CBlockRing ring_;
};

class CSocketManager : public CSocketComm {
public:
    static constexpr std::size_t kHeaderBytes = 28;
    static constexpr std::size_t kDatagramValues = 8280;
    static constexpr std::size_t kDatagramBytes = kHeaderBytes + 2 * kDatagramValues;  // 16,588
    static constexpr std::size_t kBlockValues = 32768;

    using CSocketComm::CSocketComm;
    ~CSocketManager() override;

    // Values waiting in the assembly buffer (read it only while no receive thread runs).
    std::size_t AssemblyCount() const { return assemblyCount_; }
    // The receive handler: public so that tests can feed datagrams without a socket.
    void OnReceive(const std::uint8_t* data, std::size_t length) override;
};

}  // namespace NS_SOCKET
