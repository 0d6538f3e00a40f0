#pragma once
// The frame of a run of a real program window under a private X server: a fresh working directory,
// a silent sound device, the program's output in files, and what it all looked like printed when a
// test fails. Skips (with the reason) where Xvfb is not installed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/app/child_process.h"
#include "tests/e2e/app/x_session.h"
#include "tests/e2e/app/xvfb_server.h"
#include "tests/support/temp_dir.h"

namespace e2e {

inline constexpr const char* kMainWindowTitle = "Marvind v1.7.0";

// Bounds of the waits. Start-up includes the program's own initialisation (filter design, the
// decoders' set-up); a slow machine under ctest -j still stays well inside them.
inline constexpr std::chrono::milliseconds kServerStartTimeout{10000};
inline constexpr std::chrono::milliseconds kWindowTimeout{20000};
inline constexpr std::chrono::milliseconds kPaintTimeout{5000};
inline constexpr std::chrono::milliseconds kExitTimeout{5000};

// Screen of the private server: room for the main window's 1200 x 700 at (200, 100).
inline constexpr int kScreenWidth = 1600;
inline constexpr int kScreenHeight = 1000;

// A picture with fewer colours than this is an undrawn window (one background fill).
inline constexpr std::size_t kDrawnColours = 16;

// The folder of the screenshots kept after the run.
std::string ArtefactPath(const std::string& fileName);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's working directory, empty at the start.
    const std::string& WorkDir() const { return workDir_; }
    std::string WorkFile(const std::string& name) const { return workDir_ + "/" + name; }
    // A file of this test's own outside the working directory.
    std::string PrivateFile(const std::string& name) const { return temp_->File(name); }

    // Saves the picture as a PNG, checks that it reads back with the same size and pixels, and
    // keeps it as the build artefact fileName.
    void KeepPicture(const Image& image, const std::string& fileName);

    // Starts the program with no arguments in WorkDir on the private display, with a sound
    // device that discards everything; extraEnv ("NAME=value") is added to its environment. False
    // (and a test failure) when it cannot be started.
    bool StartProgram(const std::string& path, const std::vector<std::string>& extraEnv = {});

    ChildProcess& Program() { return program_; }
    XSession& X() { return x_; }

    // The first top-level window shown, whatever it is.
    std::optional<TopWindow> WaitForAnyWindow(std::chrono::milliseconds timeout = kWindowTimeout);
    // The main window: titled kMainWindowTitle and not a dialog.
    std::optional<TopWindow> WaitForMainWindow(std::chrono::milliseconds timeout = kWindowTimeout);

    // Closes the main window as a window manager would and waits for the program to end; the time
    // it took, or nothing when it did not end within timeout.
    std::optional<std::chrono::milliseconds> CloseAndWaitForExit(const TopWindow& window,
                                                                 std::chrono::milliseconds timeout);

    // The program's state, its output, the windows shown and the server's log.
    std::string Diagnostics();

private:
    std::unique_ptr<TempDir> temp_;
    std::string workDir_;
    XvfbServer server_;
    XSession x_;
    ChildProcess program_;
};

// Text form of bytes with the line breaks made visible, for comparing file contents.
std::string Visible(const std::string& bytes);

}  // namespace e2e
