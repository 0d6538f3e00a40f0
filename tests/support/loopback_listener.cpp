#include "tests/support/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackListener::LoopbackListener(int receiveBuffer) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(a);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return;
    port_ = ntohs(a.sin_port);
}

LoopbackListener::~LoopbackListener() {
    ClosePeer();
    if (fd_ >= 0) close(fd_);
}

bool LoopbackListener::Accept(int waitMs) {
    if (peer_ >= 0) return true;
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) == 1) peer_ = accept(fd_, nullptr, nullptr);
    return peer_ >= 0;
}

void LoopbackListener::ClosePeer() {
    if (peer_ >= 0) close(peer_);
    peer_ = -1;
}

const std::string& LoopbackListener::ReadUntil(std::size_t count, int idleMs) {
    char buffer[4096];
    while (peer_ >= 0 && received_.size() < count) {
        pollfd p{peer_, POLLIN, 0};
        if (poll(&p, 1, idleMs) != 1) break;
        const ssize_t n = recv(peer_, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
}

const std::string& LoopbackListener::Poll(int waitMs) {
    if (!Accept(waitMs)) return received_;
    char buffer[4096];
    pollfd p{peer_, POLLIN, 0};
    while (poll(&p, 1, waitMs) == 1) {
        const ssize_t n = recv(peer_, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        received_.append(buffer, static_cast<std::size_t>(n));
        waitMs = 0;
    }
    return received_;
}
