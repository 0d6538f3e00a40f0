#include "decoders/tetra/tetra_event_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "signal/net/receiver_address.h"

bool CTetraEventLineClient::ParseEndpoint(std::string_view endpoint, std::string* host, int* port) {
    const std::size_t colon = endpoint.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= endpoint.size()) return false;
    const std::string_view h = endpoint.substr(0, colon);
    const std::string_view p = endpoint.substr(colon + 1);
    // The same rule as the network receiver's address: a dotted IPv4 address or a host name.
    if (!NS_SOCKET::IsValidReceiverAddress(h)) return false;
    if (p.size() > 5) return false;
    int value = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    *host = std::string(h);
    *port = value;
    return true;
}

bool CTetraEventLineClient::Open(std::string_view endpoint) {
    Close();
    std::string host;
    int port = 0;
    if (endpoint.empty() || !ParseEndpoint(endpoint, &host, &port)) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        return false;
    }
    int rc = connect(fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof(err);
        rc = poll(&p, 1, kConnectWaitMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0 ? 0 : -1;
    }
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    pendingSize_ = 0;
    return true;
}

void CTetraEventLineClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pendingSize_ = 0;
}

bool CTetraEventLineClient::FlushPending() {
    while (pendingSize_ > 0) {
        const ssize_t sent = ::send(fd_, pending_, static_cast<std::size_t>(pendingSize_), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) Close();
            return false;
        }
        std::memmove(pending_, pending_ + sent, static_cast<std::size_t>(pendingSize_ - sent));
        pendingSize_ -= static_cast<int>(sent);
    }
    return true;
}

void CTetraEventLineClient::Send(const char* data, int length) {
    if (fd_ < 0 || !data || length <= 0) return;
    if (!FlushPending() || fd_ < 0) {
        ++dropped_;
        return;
    }
    for (;;) {
        const ssize_t sent = ::send(fd_, data, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) Close();
            ++dropped_;
            return;
        }
        if (sent < length) {
            // The record must reach the monitor whole: its rest goes before any later line. A rest
            // larger than one event text cannot arise from our own records; drop the connection
            // rather than cut one.
            const int rest = length - static_cast<int>(sent);
            if (rest > kPendingBytes) {
                Close();
                return;
            }
            std::memcpy(pending_, data + sent, static_cast<std::size_t>(rest));
            pendingSize_ = rest;
        }
        return;
    }
}
