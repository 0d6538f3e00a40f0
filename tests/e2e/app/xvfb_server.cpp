/*
 * Runs Xvfb as a child process and learns through a pipe which display it chose. Start hands the
 * pipe's write end to the child, then keeps checking the deadline, the child's state and the read
 * end until a whole line has arrived. The digits of that line become display_, which is set only
 * on success. Stop, which the destructor also runs, ends the child and clears the name.
 */
#include "tests/e2e/app/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace e2e {

namespace {

constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kPollStep = std::chrono::milliseconds(20);

}  // namespace

std::string XvfbServer::Executable() { return FindInPath("Xvfb"); }

XvfbServer::~XvfbServer() { Stop(); }

bool XvfbServer::Start(const std::string& logPath, int width, int height, std::chrono::milliseconds timeout,
                       std::string* error) {
    const std::string exe = Executable();
    if (exe.empty()) {
        *error = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    // O_CLOEXEC keeps both ends from leaking into child programs; the write end is handed over by
    // name through inheritFd.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    SpawnOptions o;
    o.program = exe;
    o.args = {"-displayfd", std::to_string(fds[1]),
              "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
              "-nolisten", "tcp", "-noreset", "-br"};  // -br: a plain black background
    o.env = CurrentEnvironmentWithout({"DISPLAY"});
    o.stdoutPath = logPath;
    o.stderrPath = logPath;
    o.inheritFd = fds[1];
    // The parent's copy of the write end is closed whether or not the start worked: while it is
    // open, the read end can't report end of file after the server dies.
    const bool started = process_.Start(o, error);
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return false;
    }

    // The server writes its display number and a line break once it accepts connections.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    bool complete = false;
    while (!complete) {
        if (std::chrono::steady_clock::now() >= deadline) {
            *error = "Xvfb named no display within " + std::to_string(timeout.count()) + " ms";
            break;
        }
        if (process_.HasExited()) {
            *error = "Xvfb ended at start (" + process_.Describe() + ")";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Silence and a failed poll both lead back to the loop's head, so the deadline and exit
        // checks still run.
        if (::poll(&p, 1, static_cast<int>(kPollStep.count())) <= 0) continue;
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n == 0) {
            // The write end closed: the server ended or gave up; the exit check above tells.
            process_.WaitForExit(kPollStep);
            continue;
        }
        if (n < 0) continue;
        // The line may come in pieces: "9" and then "9\n" still give display ":99".
        text.append(buf, static_cast<std::size_t>(n));
        complete = text.find('\n') != std::string::npos;
    }
    ::close(fds[0]);
    if (!complete) {
        process_.Kill();
        return false;
    }
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
        else if (c == '\n') break;
    if (digits.empty()) {
        *error = "Xvfb wrote no display number: '" + text + "'";
        process_.Kill();
        return false;
    }
    display_ = ":" + digits;
    return true;
}

void XvfbServer::Stop() {
    process_.Stop(SIGTERM, kStopGrace);
    display_.clear();
}

}  // namespace e2e
