// The harness itself, proven on its stand-in program and on plain shell commands: bounded waits,
// child processes that end however they end, close requests, pictures of the screen.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "config/settings_file.h"
#include "tests/e2e/app/child_process.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/e2e/app/x_session.h"
#include "tests/e2e/app/xvfb_server.h"
#include "tests/support/temp_dir.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kStub = E2E_STUB_PROGRAM;

// Truncates to whole milliseconds, so a reading never exceeds the time really passed and the lower
// bounds below stay strict.
milliseconds Since(Clock::time_point t) { return std::chrono::duration_cast<milliseconds>(Clock::now() - t); }

// ---- Child processes ------------------------------------------------------------------------------

struct ShellCase {
    // Becomes the test's suffix, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    const char* script;
    int exitCode;      // -1: ended by a signal
    // 0 when the script ended by itself.
    int signal;
    const char* out;
    const char* err;
};

class ShellChild : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellChild, EndsAsTheScriptSaysWithItsOutputInFiles) {
    const ShellCase& c = GetParam();
    TempDir dir;
    ChildProcess child;
    SpawnOptions o;
    o.program = "/bin/sh";
    o.args = {"-c", c.script};
    o.env = {"PATH=/usr/bin:/bin"};
    // The scripts run in a folder of their own, apart from the output files. Otherwise the ls of
    // the "workdir" case would list out and err next to the file it made.
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("work")));
    o.workDir = dir.File("work");
    o.stdoutPath = dir.File("out");
    o.stderrPath = dir.File("err");
    std::string error;
    ASSERT_TRUE(child.Start(o, &error)) << error;
    ASSERT_TRUE(child.WaitForExit(milliseconds(5000)));
    EXPECT_EQ(child.ExitCode(), c.exitCode) << child.Describe();
    EXPECT_EQ(child.TermSignal(), c.signal) << child.Describe();
    EXPECT_EQ(ReadBytes(dir.File("out")), c.out);
    EXPECT_EQ(ReadBytes(dir.File("err")), c.err);
}

// In the "killed" case $$ is the shell's own process id, so the shell ends by SIGKILL and there is
// no exit code to report.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellChild,
    ::testing::Values(ShellCase{"exit0", "echo out; echo err >&2", 0, 0, "out\n", "err\n"},
                      ShellCase{"exit7", "printf x; exit 7", 7, 0, "x", ""},
                      ShellCase{"workdir", "touch here && ls", 0, 0, "here\n", ""},
                      ShellCase{"killed", "kill -9 $$", -1, SIGKILL, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChildProcess, AMissingProgramFailsToStartWithTheReason) {
    ChildProcess child;
    SpawnOptions o;
    o.program = "/nonexistent/marvind";
    std::string error;
    EXPECT_FALSE(child.Start(o, &error));
    // The text is the system's message for ENOENT. It has to come from the failed start itself,
    // not from a child that started and then exited with an error.
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(ChildProcess, AWaitEndsAtItsDeadlineAndKillEndsTheChild) {
    ChildProcess child;
    SpawnOptions o;
    o.program = "/bin/sh";
    // The background job and the wait keep the shell alive beside sleep, so the group holds two
    // processes and the test can tell a group kill from a kill of the shell alone.
    o.args = {"-c", "sleep 30 & wait"};  // the shell and its own child
    std::string error;
    ASSERT_TRUE(child.Start(o, &error)) << error;
    const auto start = Clock::now();
    EXPECT_TRUE(child.GroupAlive());
    EXPECT_FALSE(child.WaitForExit(milliseconds(300)));
    EXPECT_GE(Since(start), milliseconds(300));
    // Far below the 30 s of sleep, so a wait that ignored its deadline and ran to the child's end
    // would fail here.
    EXPECT_LT(Since(start), milliseconds(2000));
    child.Kill();
    // Asked right after Kill with no wait between, so Kill must already have collected the child's
    // status when it returns.
    EXPECT_TRUE(child.HasExited());
    EXPECT_EQ(child.TermSignal(), SIGKILL);
    // sleep is the shell's child, not the test's, so waitpid can't watch it; the process group is
    // the handle on it. A kill of the shell alone would leave it running for up to 30 s.
    EXPECT_TRUE(child.WaitForGroupGone(milliseconds(2000))) << "the shell's own child (sleep) went with its group";
}

TEST(ChildProcess, TheDestructorKillsAChildStillRunning) {
    // Declared outside the inner block, because the process is looked up after the ChildProcess
    // that owned it is gone.
    pid_t pid = 0;
    {
        ChildProcess child;
        SpawnOptions o;
        o.program = "/bin/sh";
        o.args = {"-c", "sleep 30"};
        std::string error;
        ASSERT_TRUE(child.Start(o, &error)) << error;
        pid = child.Pid();
    }
    // Signal 0 sends nothing and just asks whether the process exists. A zombie still counts as
    // existing, so this holds once the destructor has both killed and waited for the child.
    EXPECT_NE(::kill(pid, 0), 0) << "the child was killed and reaped";
}

// Alive and not a zombie.
bool ProcessRuns(pid_t pid) {
    // The kernel's line reads "pid (command) state ...". The file is missing once the process has
    // been reaped, which counts as not running.
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(f, stat)) return false;
    // The command name may itself hold spaces or brackets, so the last bracket is taken as its
    // end. In "123 (sleep) S 1" it is at index 10 and the state letter at 12.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

TEST(ChildProcess, AChildDoesNotOutliveATestProcessThatIsKilled) {
    // Carries the process id of the helper's child back to the test, which has no other way to
    // learn it after the fork.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        // The test process as ctest's timeout leaves it: gone without running a destructor.
        ChildProcess child;
        SpawnOptions o;
        o.program = "/bin/sh";
        // exec turns the shell into sleep, so the id that is handed over belongs to the sleeping
        // process itself.
        o.args = {"-c", "exec sleep 30"};
        std::string error;
        // A failed start is sent as -1, since a test assertion made in the forked helper would not
        // be counted by the parent.
        pid_t pid = child.Start(o, &error) ? child.Pid() : -1;
        [[maybe_unused]] const ssize_t w = ::write(fds[1], &pid, sizeof pid);
        ::_exit(0);
    }
    ::close(fds[1]);
    pid_t grandchild = -1;
    // The parent's own write end has to be closed before this read. If it stayed open, a helper
    // that died without writing would leave the read blocked for good.
    ASSERT_EQ(::read(fds[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
    ::close(fds[0]);
    ASSERT_GT(grandchild, 0);
    int status = 0;
    // Reaps the helper and makes sure that it is gone before the clock starts.
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    // The grandchild's end follows the helper's with some delay, hence the polling. The limit of 3
    // s is far below the 30 s of sleep, so an end by itself can't pass for a kill.
    const auto start = Clock::now();
    while (ProcessRuns(grandchild) && Since(start) < milliseconds(3000)) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_FALSE(ProcessRuns(grandchild)) << "the child of a vanished test process still runs";
}

// ---- The X server -------------------------------------------------------------------------------

TEST(Xvfb, TwoServersGetTheirOwnDisplays) {
    if (XvfbServer::Executable().empty()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    XvfbServer a, b;
    std::string error;
    // The two screens differ in size, so the width of one and the height of the other show that
    // each session reached its own server.
    ASSERT_TRUE(a.Start(dir.File("a.log"), 320, 200, milliseconds(10000), &error)) << error;
    ASSERT_TRUE(b.Start(dir.File("b.log"), 640, 480, milliseconds(10000), &error)) << error;
    EXPECT_NE(a.Display(), b.Display());
    // Declared after the servers and so destroyed before them: the connections close while their
    // servers still run.
    XSession xa, xb;
    ASSERT_TRUE(xa.Open(a.Display(), milliseconds(5000), &error)) << error;
    ASSERT_TRUE(xb.Open(b.Display(), milliseconds(5000), &error)) << error;
    EXPECT_EQ(xa.ScreenWidth(), 320);
    EXPECT_EQ(xb.ScreenHeight(), 480);
    EXPECT_TRUE(xa.ShownWindows().empty());
    const auto screen = xb.Capture(0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width, 640);
    EXPECT_EQ(screen->height, 480);
}

// ---- Windows of the stand-in program ------------------------------------------------------------

using Driver = ProgramTest;

TEST_F(Driver, WaitingForAWindowThatNeverComesEndsAtItsDeadline) {
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(config::Settings{})));
    ASSERT_TRUE(StartProgram(kStub));
    ASSERT_TRUE(WaitForMainWindow()) << "a settings file present: no message, the window opens";
    const auto start = Clock::now();
    EXPECT_FALSE(X().WaitForWindow([](const TopWindow& w) { return w.title == "no such window"; }, milliseconds(500)));
    EXPECT_GE(Since(start), milliseconds(500));
    EXPECT_LT(Since(start), milliseconds(3000));
}

TEST_F(Driver, AWindowWaitEndsWhenTheProgramEnds) {
    // A program that exits with code 1 at once and opens no window, which makes the early end of
    // the wait observable.
    const std::string falseProgram = FindInPath("false");
    ASSERT_FALSE(falseProgram.empty());
    ASSERT_TRUE(StartProgram(falseProgram));
    const auto start = Clock::now();
    EXPECT_FALSE(WaitForMainWindow());
    EXPECT_LT(Since(start), milliseconds(5000)) << "no waiting for the whole window timeout";
    EXPECT_EQ(Program().ExitCode(), 1);
}

TEST_F(Driver, AProgramThatRefusesToCloseIsKilledAndItsWindowGoes) {
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(config::Settings{})));
    ASSERT_TRUE(StartProgram(kStub, {"STUB_IGNORE_CLOSE=1"}));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main);
    EXPECT_FALSE(CloseAndWaitForExit(*main, milliseconds(700))) << "the stand-in refuses the close request";
    EXPECT_FALSE(Program().HasExited());
    Program().Kill();
    EXPECT_EQ(Program().TermSignal(), SIGKILL);
    EXPECT_TRUE(X().WaitUntilGone(main->id, milliseconds(5000)));
}

TEST_F(Driver, AWindowIsCapturedWithItsSizeAndTheScreenWhole) {
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(config::Settings{})));
    ASSERT_TRUE(StartProgram(kStub));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->x, 200);
    EXPECT_EQ(main->y, 100);
    EXPECT_EQ(main->width, 1200);
    EXPECT_EQ(main->height, 700);
    const auto window = X().CaptureDrawn(main->id, kDrawnColours, kPaintTimeout);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 1200);
    EXPECT_EQ(window->height, 700);
    EXPECT_GE(window->DistinctColours(kDrawnColours), kDrawnColours);
    const auto screen = X().Capture(0);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->width, kScreenWidth);
    ASSERT_EQ(screen->height, kScreenHeight);
    // The window's picture is the screen's at the window's place.
    for (int y : {0, 350, 699})
        for (int x : {0, 600, 1199})
            EXPECT_EQ(window->pixels[static_cast<std::size_t>(y * 1200 + x)],
                      screen->pixels[static_cast<std::size_t>((y + 100) * kScreenWidth + x + 200)])
                << x << "," << y;
    // Above the window the screen is the server's plain background.
    Image above{kScreenWidth, 100, {}};
    above.pixels.assign(screen->pixels.begin(), screen->pixels.begin() + kScreenWidth * 100);
    EXPECT_EQ(above.DistinctColours(kDrawnColours), 1u);
    EXPECT_FALSE(X().Capture(0xdeadbeef)) << "no picture of a window that is not shown";
}

}  // namespace
}  // namespace e2e
