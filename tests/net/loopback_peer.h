#pragma once
// A stand-in network receiver on 127.0.0.1: a TCP listener on a port the system picks that records
// every byte the client sends, and a UDP sender of datagrams in the receiver's layout (a 28-byte
// header, then 8,280 little-endian int16 values of interleaved I, Q).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackReceiverPeer {
public:
    LoopbackReceiverPeer();
    ~LoopbackReceiverPeer();
    LoopbackReceiverPeer(const LoopbackReceiverPeer&) = delete;
    LoopbackReceiverPeer& operator=(const LoopbackReceiverPeer&) = delete;

    int TcpPort() const { return tcpPort_; }
    // Every byte received on every accepted connection so far, in order.
    std::string Bytes();
    // Waits (bounded) until the client has closed its connection; true when it did.
    bool WaitClosed(std::chrono::milliseconds timeout);
    // Waits (bounded) until at least n bytes have arrived.
    bool WaitForBytes(std::size_t n, std::chrono::milliseconds timeout);

    // Sends one datagram to 127.0.0.1:port from the local address `from` (any 127.x.y.z).
    static bool SendDatagram(int port, const std::vector<std::uint8_t>& bytes, const char* from = "127.0.0.1");
    // A full datagram whose values are first, first + 1, ... (as int16 bit patterns).
    static std::vector<std::uint8_t> RampDatagram(std::uint32_t first);

private:
    void Serve();

    int listener_ = -1;
    int tcpPort_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::string bytes_;
    int closedConnections_ = 0;
};
