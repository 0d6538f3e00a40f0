/*
 * Runs a small TCP server on its own thread for the life of the object, and builds and sends UDP
 * datagrams for tests. The constructor binds the listener and learns its port before the thread
 * starts. The serving loop then polls the listener and the accepted sockets and appends what
 * arrives to one buffer under a mutex, while the waiting methods sample that shared state from the
 * test's thread. The datagram functions are static and touch none of it.
 */
#include "tests/net/loopback_peer.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackReceiverPeer::LoopbackReceiverPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads the choice back.
    a.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    tcpPort_ = ntohs(a.sin_port);
    // Started last, because Serve uses listener_ from its first pass.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackReceiverPeer::~LoopbackReceiverPeer() {
    stop_.store(true);
    // The loop sees the flag after at most one 20 ms poll. Joining before the close keeps the
    // thread from polling a closed descriptor.
    thread_.join();
    ::close(listener_);
}

void LoopbackReceiverPeer::Serve() {
    std::vector<int> clients;
    while (!stop_.load()) {
        // Rebuilt on each pass: index 0 is the listener, clients start at 1. A client accepted in
        // this pass is first polled in the next one.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (int c : clients) fds.push_back({c, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) clients.push_back(c);
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            // Hang-ups and errors also set revents, so recv then returns 0 or less and the
            // connection is closed and counted.
            if (fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, 0);
            std::lock_guard<std::mutex> g(mutex_);
            if (n > 0) {
                bytes_.append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // Only clients shrinks here; fds keeps its size, so the loop index stays valid.
                clients.erase(std::find(clients.begin(), clients.end(), fds[i].fd));
                ++closedConnections_;
            }
        }
    }
    for (int c : clients) ::close(c);
}

std::string LoopbackReceiverPeer::Bytes() {
    std::lock_guard<std::mutex> g(mutex_);
    return bytes_;
}

bool LoopbackReceiverPeer::WaitClosed(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard<std::mutex> g(mutex_);
            // The count only grows, so after a reconnect the close of the first connection is
            // enough to return true.
            if (closedConnections_ > 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool LoopbackReceiverPeer::WaitForBytes(std::size_t n, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (Bytes().size() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool LoopbackReceiverPeer::SendDatagram(int port, const std::vector<std::uint8_t>& bytes, const char* from) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in src{};
    src.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &src.sin_addr);
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dst.sin_port = htons(static_cast<std::uint16_t>(port));
    // Binding to `from` with port 0 sets the sender address the receiver sees and leaves the
    // source port to the system.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) == 0 &&
                    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&dst), sizeof dst) ==
                        static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}

std::vector<std::uint8_t> LoopbackReceiverPeer::RampDatagram(std::uint32_t first) {
    std::vector<std::uint8_t> d(28, 0xAB);  // header bytes the client must skip
    for (std::uint32_t k = 0; k < 8280; ++k) {
        // Values wrap at 65,536: with first = 60000, k = 5536 gives 0. The whole datagram is 28 +
        // 2 * 8280 = 16,588 bytes.
        const auto v = static_cast<std::uint16_t>(first + k);
        d.push_back(static_cast<std::uint8_t>(v & 0xFF));
        d.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return d;
}
