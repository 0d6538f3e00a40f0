#include "signal/net/socket_comm.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace NS_SOCKET {

namespace {

constexpr int kMaxPort = 65535;

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool SetNonBlocking(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

bool LookupIpv4(const std::string& name, in_addr& out) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool ok = false;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            out = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
            ok = true;
            break;
        }
    }
    ::freeaddrinfo(found);
    return ok;
}

}  // namespace

int GetPortNumber(const std::string& text) {
    if (text.empty()) return 0;
    if (text[0] >= '0' && text[0] <= '9') {
        long value = 0;
        for (char c : text) {
            if (c < '0' || c > '9') break;
            value = value * 10 + (c - '0');
            if (value > kMaxPort) return 0;
        }
        return static_cast<int>(value);
    }
    servent entry{};
    servent* result = nullptr;
    char buffer[1024];
    if (::getservbyname_r(text.c_str(), "tcp", &entry, buffer, sizeof buffer, &result) != 0 || !result) return 0;
    return ntohs(static_cast<std::uint16_t>(result->s_port));
}

std::string GetLocalHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    std::string result = name;
    if (::getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
        if (found->ai_canonname) result = found->ai_canonname;
        ::freeaddrinfo(found);
    }
    return result;
}

bool GetHostAddress(const std::string& text, in_addr& out) {
    if (text.empty()) return LookupIpv4(GetLocalHostName(), out);
    if (::inet_pton(AF_INET, text.c_str(), &out) == 1) return true;
    // Digits and dots that are not a plain dotted address are never handed to the resolver, which
    // would read them in octal or as a single number.
    if (text.find_first_not_of("0123456789.") == std::string::npos) return false;
    return LookupIpv4(text, out);
}

CSocketComm::CSocketComm(int udpPort) : udpPortWanted_(udpPort), ring_(kNetIqSlotBytes) {}

CSocketComm::~CSocketComm() { StopComm(); }

bool CSocketComm::ConnectTo(const std::string& address, const std::string& port) {
    if (tcp_ >= 0) return false;
    in_addr host{};
    const int portNumber = GetPortNumber(port);
    if (portNumber == 0 || !GetHostAddress(address, host)) return false;

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(portNumber));
    to.sin_addr = host;

    // A non-blocking connect waited for with poll(), so an unreachable receiver costs at most the
    // time-out instead of the system's minutes.
    bool ok = SetNonBlocking(fd, true);
    if (ok && ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ok = false;
        if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int r;
            do {
                r = ::poll(&p, 1, connectTimeoutMs_);
            } while (r < 0 && errno == EINTR);
            int error = 0;
            socklen_t len = sizeof error;
            ok = r == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    if (ok) ok = SetNonBlocking(fd, false);
    if (!ok) {
        CloseFd(fd);
        return false;
    }
    tcp_ = fd;
    peer_ = host;
    return true;
}

int CSocketComm::OpenUdp() {
    if (udp_ >= 0) return 1;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    int rcvbuf = kReceiveBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<std::uint16_t>(udpPortWanted_));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        CloseFd(fd);
        return 0;
    }
    udp_ = fd;
    receive_.assign(kBufferBytes, 0);
    assembly_.assign(kBufferBytes / sizeof(std::int16_t), 0);
    assemblyCount_ = 0;
    return 1;
}

int CSocketComm::UdpPort() const {
    if (udp_ < 0) return udpPortWanted_;
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (::getsockname(udp_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return udpPortWanted_;
    return ntohs(local.sin_port);
}

bool CSocketComm::StartReceiveThread() {
    if (thread_.joinable() || tcp_ < 0 || udp_ < 0) return false;
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    stop_.store(false);
    thread_ = std::thread([this] { ReceiveLoop(); });
    return true;
}

void CSocketComm::CloseTcp() {
    if (tcp_ >= 0) ::shutdown(tcp_, SHUT_RDWR);
    CloseFd(tcp_);
}

void CSocketComm::StopComm() {
    CloseTcp();
    if (thread_.joinable()) {
        stop_.store(true);
        const char wake = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &wake, 1);
        thread_.join();
    }
    CloseFd(wake_[0]);
    CloseFd(wake_[1]);
    CloseFd(udp_);
    std::vector<std::uint8_t>().swap(receive_);
    std::vector<std::int16_t>().swap(assembly_);
    assemblyCount_ = 0;
}

bool CSocketComm::PauseAfterError() {
    // Sleeps, but wakes at once for a stop.
    pollfd p{wake_[0], POLLIN, 0};
    ::poll(&p, 1, kErrorPauseMs);
    return !stop_.load();
}

void CSocketComm::ReceiveLoop() {
    while (!stop_.load()) {
        pollfd fds[2] = {{udp_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(fds, 2, kReceivePollMs);
        if (r < 0) {
            if (errno != EINTR && !PauseAfterError()) break;
            continue;
        }
        if (r == 0) continue;
        if (fds[1].revents != 0) break;
        if ((fds[0].revents & POLLIN) == 0) {
            if (!PauseAfterError()) break;
            continue;
        }
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(udp_, receive_.data(), kMaxDatagramBytes, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && !PauseAfterError()) break;
            continue;
        }
        // Only the receiver we are connected to may feed the stream.
        if (from.sin_family != AF_INET || from.sin_addr.s_addr != peer_.s_addr) continue;
        OnReceive(receive_.data(), static_cast<std::size_t>(n));
    }
}

void CSocketComm::OnReceive(const std::uint8_t*, std::size_t) {}

int CSocketComm::WriteComm(const void* data, std::size_t len, int timeoutMs) {
    if (tcp_ < 0) return 0;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t sent = 0;
    while (sent < len) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd p{tcp_, POLLOUT, 0};
        const int r = ::poll(&p, 1, wait);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) return static_cast<int>(sent);
        if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (p.revents & POLLOUT) == 0) return -1;
        const ssize_t n = ::send(tcp_, bytes + sent, len - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return -1;
        }
        sent += static_cast<std::size_t>(n);
    }
    return static_cast<int>(sent);
}

CSocketManager::~CSocketManager() {
    // The receive thread calls this class's handler: stop it before this part is gone.
    StopComm();
}

void CSocketManager::OnReceive(const std::uint8_t* data, std::size_t length) {
    // Only whole datagrams of the receiver's layout: a short or long one would put stale or foreign
    // bytes into the stream.
    if (length != kDatagramBytes || assembly_.size() < assemblyCount_ + kDatagramValues) return;
    std::int16_t* dst = assembly_.data() + assemblyCount_;
    const std::uint8_t* src = data + kHeaderBytes;
    for (std::size_t k = 0; k < kDatagramValues; ++k) {
        dst[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(src[2 * k] | (src[2 * k + 1] << 8)));
    }
    assemblyCount_ += kDatagramValues;
    if (assemblyCount_ >= kBlockValues) {
        const std::size_t rest = assemblyCount_ - kBlockValues;
        // Ring 5's slot is exactly one block of 32,768 values. Push a copy first, then move the rest
        // to the front of the assembly buffer.
        Ring().PushBlock(assembly_.data(), kBlockValues * sizeof(std::int16_t), kRingPushWaitMs);
        std::memmove(assembly_.data(), assembly_.data() + kBlockValues, rest * sizeof(std::int16_t));
        assemblyCount_ = rest;
    }
}

}  // namespace NS_SOCKET
