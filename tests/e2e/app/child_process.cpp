/*
 * Runs a program as a child process in its own process group and makes sure a test can end it.
 * Start forks, redirects the standard streams and learns through a pipe whether exec worked.
 * HasExited is the one place that reaps the child and records how it ended; the waiting, stopping
 * and killing methods build on it by polling. GroupAlive looks through /proc for members of the
 * group instead, so it also finds processes the child started and left behind. Two helpers at the
 * end prepare an environment and find a program.
 */
#include "tests/e2e/app/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(5);
// How long a killed child may take to be reaped before the test gives up on it.
constexpr auto kReapAfterKill = std::chrono::seconds(5);

// An empty path discards the output. Close-on-exec keeps this descriptor out of the new program;
// the copies dup2 makes as 0, 1 and 2 do not carry the flag.
int OpenOutput(const std::string& path) {
    if (path.empty()) return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

// The pointers lead into the strings' own buffers, so texts must stay alive and unchanged while
// the result is in use. The closing null is the end mark execve needs.
std::vector<char*> CPointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (auto& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const SpawnOptions& options, std::string* error) {
    // No method here resets pid_, so one object starts one child, even after that child has
    // exited.
    if (pid_ > 0) {
        *error = "already started";
        return false;
    }
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<std::string> argvText{options.program};
    argvText.insert(argvText.end(), options.args.begin(), options.args.end());
    std::vector<std::string> envText = options.env;
    std::vector<char*> argv = CPointers(argvText);
    std::vector<char*> envp = CPointers(envText);

    const int out = OpenOutput(options.stdoutPath);
    const int err = OpenOutput(options.stderrPath);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int report[2];  // the child writes errno here when exec fails; closed by a successful exec
    if (out < 0 || err < 0 || in < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        *error = std::string("cannot prepare the child's files: ") + std::strerror(errno);
        for (int fd : {out, err, in})
            if (fd >= 0) ::close(fd);
        return false;
    }
    const char* dir = options.workDir.empty() ? nullptr : options.workDir.c_str();
    const int keep = options.inheritFd;

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // A test killed on its timeout runs no destructor: the child must not outlive it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, the death signal would not come any more; a
        // changed parent pid reveals that case.
        if (::getppid() != parent) ::_exit(127);
        int failure = 0;
        if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) failure = errno;
        // Clears close-on-exec so that this descriptor survives exec under the same number. A
        // negative inheritFd passes nothing on.
        if (!failure && keep >= 0 && ::fcntl(keep, F_SETFD, 0) != 0) failure = errno;
        if (!failure && dir && ::chdir(dir) != 0) failure = errno;
        if (!failure) {
            ::execve(argv[0], argv.data(), envp.data());
            // execve returns only when it fails.
            failure = errno;
        }
        [[maybe_unused]] const ssize_t w = ::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    for (int fd : {out, err, in}) ::close(fd);
    if (pid < 0) {
        ::close(report[0]);
        *error = std::string("fork failed: ") + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    ::setpgid(pid, pid);  // also from here, so that the group exists before any kill
    int childErrno = 0;
    ssize_t n;
    do {
        // Blocks until the child's exec is decided. Success closes the write end and read returns
        // 0; a failure delivers a whole errno value. The parent has to close its own write end
        // first, or the end of the pipe would not be seen.
        n = ::read(report[0], &childErrno, sizeof childErrno);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
        // Reaps the child that failed to exec, so no zombie remains.
        WaitForExit(kReapAfterKill);
        *error = "cannot start " + options.program + ": " + std::strerror(childErrno);
        return false;
    }
    return true;
}

// A child that was not started counts as exited, so the callers have nothing to signal. The result
// is remembered because a reaped pid cannot be waited for again and may be given to another
// process.
bool ChildProcess::HasExited() {
    if (pid_ <= 0) return true;
    if (exited_) return true;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        exited_ = true;
        if (WIFEXITED(status)) {
            exitCode_ = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            termSignal_ = WTERMSIG(status);
        }
        return true;
    }
    // ECHILD means there is no such child left to wait for; its status is unknown, so the exit
    // fields keep their values.
    if (r < 0 && errno == ECHILD) {
        exited_ = true;
        return true;
    }
    return false;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!HasExited()) {
        // The deadline is tested only after a check of the child, so a zero timeout still polls
        // once.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// Signals the child alone and gives it the grace time to shut down; only when that runs out does
// Kill go for the whole group.
void ChildProcess::Stop(int sig, std::chrono::milliseconds grace) {
    if (HasExited()) return;
    ::kill(pid_, sig);
    if (!WaitForExit(grace)) Kill();
}

void ChildProcess::Kill() {
    if (HasExited()) return;
    ::kill(-pid_, SIGKILL);  // the child's own group: it and anything it started
    ::kill(pid_, SIGKILL);
    WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kReapAfterKill));
}

bool ChildProcess::GroupAlive() const {
    if (pid_ <= 0) return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit names under /proc are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream f(entry.path() / "stat");
        std::string stat;
        std::getline(f, stat);
        // "pid (command) state ppid pgrp ...": the command may hold spaces and parentheses.
        const std::size_t close = stat.rfind(')');
        // A process may vanish between the listing and the read; the line is then empty and is
        // skipped.
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (!(rest >> state >> ppid >> pgrp)) continue;
        // Zombies and dead entries keep their group number but run no code, so they do not count
        // as alive.
        if (pgrp == static_cast<long>(pid_) && state != 'Z' && state != 'X') return true;
    }
    return false;
}

bool ChildProcess::WaitForGroupGone(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (GroupAlive()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// Reports the recorded state without polling: a child that has ended still reads as running until
// HasExited has noticed it.
std::string ChildProcess::Describe() const {
    if (pid_ <= 0) return "not started";
    if (!exited_) return "running";
    if (termSignal_) return "killed by signal " + std::to_string(termSignal_);
    return "exit code " + std::to_string(exitCode_);
}

std::vector<std::string> CurrentEnvironmentWithout(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        // The whole name is compared, so dropping PATH keeps PATH_X. An entry without an equals
        // sign is taken as a name in full.
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const auto& n : names) drop = drop || n == name;
        if (!drop) out.push_back(entry);
    }
    return out;
}

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The <= admits one more pass after a trailing colon: in "/bin:" start reaches 5, the length,
    // and yields an empty entry. Empty entries mean the current directory, as in a shell.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat st {};
        // Directories can carry the execute permission too, so the regular-file test is needed
        // beside access.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

}  // namespace e2e
