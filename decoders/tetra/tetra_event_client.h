#pragma once
// The client that sends the TETRA event lines to an outside monitor over TCP. The endpoint is
// "host:port" (a dotted IPv4 address or a host name, and a port 1..65535); an empty endpoint leaves
// the client closed, and a closed client drops every line at once without a system call.
//
// Send runs on the decode thread while it holds the decode lock, so it never waits: the socket is
// non-blocking, a line that the socket cannot take at once is dropped, and a line the socket took
// only in part has its rest kept and sent before any later line, so the monitor never sees a cut
// record (it splits records on their zero bytes). Nothing is ever read from the peer. A peer that
// closes ends the connection (no SIGPIPE: every send uses MSG_NOSIGNAL); lines are dropped after.

#include <string>
#include <string_view>

#include "decoders/tetra/tetra_outputs.h"

class CTetraEventLineClient : public ITetraEventSink {
public:
    // How long Open waits for the connection to be made.
    static constexpr int kConnectWaitMs = 200;
    // The rest of a record the socket took only in part: at most one event text.
    static constexpr int kPendingBytes = kTetraEventTextBytes + 1;

    CTetraEventLineClient() = default;
    ~CTetraEventLineClient() override { Close(); }
    CTetraEventLineClient(const CTetraEventLineClient&) = delete;
    CTetraEventLineClient& operator=(const CTetraEventLineClient&) = delete;

    // Connects to the endpoint; false (and closed) when it is empty, malformed, cannot be resolved
    // or does not accept within kConnectWaitMs.
    bool Open(std::string_view endpoint);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    void Send(const char* data, int length) override;

    // Lines dropped because the socket could not take them (for tests and diagnostics).
    long Dropped() const { return dropped_; }

    // Splits "host:port"; false when the form is wrong (the host a dotted IPv4 address or a host
    // name of letters, digits, '.' and '-', the port a decimal number 1..65535).
    static bool ParseEndpoint(std::string_view endpoint, std::string* host, int* port);

private:
    // Sends what is pending; true when nothing is left.
    bool FlushPending();

    int fd_ = -1;
    char pending_[kPendingBytes] = {};
    int pendingSize_ = 0;
    long dropped_ = 0;
};
