#pragma once
// A private virtual X server for one test: Xvfb on a display it picks itself (-displayfd), so that
// tests run in parallel; stopped, and waited for, when the object goes.

#include <chrono>
#include <string>

#include "tests/e2e/app/child_process.h"

namespace e2e {

class XvfbServer {
public:
    // Path of the Xvfb executable; empty when it is not installed.
    static std::string Executable();

    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server with one screen of width x height at 24 bits and waits at most timeout
    // until it names its display. The server's output goes to logPath. False, with the reason,
    // on failure.
    bool Start(const std::string& logPath, int width, int height, std::chrono::milliseconds timeout,
               std::string* error);
    void Stop();

    // ":N", or empty before Start succeeded.
    const std::string& Display() const { return display_; }

private:
    ChildProcess process_;
    std::string display_;
};

}  // namespace e2e
