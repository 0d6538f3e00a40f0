#pragma once
// A child process started by a test: its own process group, its output in files, and bounded
// waits only. The destructor kills it if it still runs, so a failing test never leaves it behind.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

struct SpawnOptions {
    std::string program;                  // path of the executable
    std::vector<std::string> args;        // without argv[0]
    std::vector<std::string> env;         // "NAME=value", the child's whole environment
    std::string workDir;                  // empty: the test's own
    std::string stdoutPath;               // empty: /dev/null
    std::string stderrPath;               // empty: /dev/null
    int inheritFd = -1;                   // one descriptor the child keeps open (e.g. Xvfb's -displayfd)
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False, with the reason, when the program cannot be started (fork or exec failed).
    bool Start(const SpawnOptions& options, std::string* error);

    // True once the child has ended; reaps it.
    bool HasExited();
    // Waits at most timeout for the child to end; true when it did.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Asks the child to end with sig, waits at most grace, then kills it.
    void Stop(int sig, std::chrono::milliseconds grace);
    // Kills the child's process group and reaps it.
    void Kill();

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // After HasExited: the exit code, or -1 when it ended by a signal.
    int ExitCode() const { return exitCode_; }
    // After HasExited: the signal that ended it, 0 when it exited.
    int TermSignal() const { return termSignal_; }
    // True while a live process (not a zombie) of the child's group is left: the child itself or
    // what it started.
    bool GroupAlive() const;
    // Waits at most timeout for the group to have no live process; true when it has none.
    bool WaitForGroupGone(std::chrono::milliseconds timeout) const;
    // "exit code N" or "killed by signal N" or "running".
    std::string Describe() const;

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
};

// The environment of this process as "NAME=value" entries, less the names listed.
std::vector<std::string> CurrentEnvironmentWithout(const std::vector<std::string>& names);

// The first executable called name in PATH; empty when there is none.
std::string FindInPath(const std::string& name);

}  // namespace e2e
