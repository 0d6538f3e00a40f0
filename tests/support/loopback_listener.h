#pragma once
// A TCP listener on 127.0.0.1 at a port of the system's choice, for tests of clients that send
// lines to a peer: it takes one connection and reads what arrives, with bounded waits.

#include <cstddef>
#include <string>

class LoopbackListener {
public:
    // receiveBuffer > 0 asks for a small socket receive buffer, so a peer that stops reading
    // fills it soon.
    explicit LoopbackListener(int receiveBuffer = 0);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Port() const { return port_; }
    std::string Endpoint() const { return "127.0.0.1:" + std::to_string(port_); }

    // Takes the connection, waiting up to waitMs for it; false when none came.
    bool Accept(int waitMs = 5000);
    // Closes the accepted connection, as a peer going away would.
    void ClosePeer();
    // Reads until count bytes have arrived in all, or idleMs passed without data.
    const std::string& ReadUntil(std::size_t count, int idleMs = 5000);
    // Takes the connection when it has come and whatever has arrived, waiting up to waitMs for
    // the first of it.
    const std::string& Poll(int waitMs);
    // Everything read so far.
    const std::string& Received() const { return received_; }

private:
    int fd_ = -1;
    int peer_ = -1;
    int port_ = 0;
    std::string received_;
};
