/*
 * Gives each test a private X server, an empty working directory and a child program whose output
 * goes to files. SetUp must finish before StartProgram, because the child's environment names the
 * display and the files made there. The window waits and the close request go through the X
 * connection, while the child process tells whether the program has ended. After a failure,
 * TearDown prints the collected state before killing the program.
 */
#include "tests/e2e/app/program_fixture.h"

#include <QImage>
#include <QString>

#include <filesystem>
#include <iostream>
#include <sstream>

namespace e2e {

namespace {

// A sound configuration whose only device, the default, discards what it is given: PortAudio
// opens real streams and nothing is kept anywhere.
constexpr const char* kSilentAlsa = "pcm.!default {\n  type null\n}\n";

constexpr std::size_t kOutputTail = 6000;

// Keeps the end of a long file, where the last messages before a failure stand. A 10,000-byte log
// loses its first 4,000 bytes and gets "[...]" in front, so the result can reach 6,005 bytes.
std::string Tail(const std::string& path) {
    std::string text = ReadBytes(path);
    if (text.size() > kOutputTail) text = "[...]" + text.substr(text.size() - kOutputTail);
    return text;
}

}  // namespace

std::string ArtefactPath(const std::string& fileName) { return std::string(E2E_ARTEFACT_DIR) + "/" + fileName; }

void ProgramTest::SetUp() {
    // The skip returns from SetUp at once, so the test body does not run and temp_ stays null.
    if (XvfbServer::Executable().empty()) GTEST_SKIP() << "Xvfb is not installed: the program's window cannot be shown";
    temp_ = std::make_unique<TempDir>();
    workDir_ = temp_->File("work");
    std::filesystem::create_directories(workDir_);
    std::filesystem::create_directories(temp_->File("runtime"));
    // XDG_RUNTIME_DIR is expected to be accessible to its owner alone (mode 0700).
    std::filesystem::permissions(temp_->File("runtime"), std::filesystem::perms::owner_all);
    ASSERT_TRUE(WriteBytes(temp_->File("asound.conf"), kSilentAlsa));

    std::string error;
    ASSERT_TRUE(server_.Start(temp_->File("xvfb.log"), kScreenWidth, kScreenHeight, kServerStartTimeout, &error))
        << error << "\n" << ReadBytes(temp_->File("xvfb.log"));
    // The display name comes from the running server, so this has to follow Start.
    ASSERT_TRUE(x_.Open(server_.Display(), kServerStartTimeout, &error)) << error;
}

void ProgramTest::TearDown() {
    // Printed before the kill, so that the report shows the program and its windows as the test
    // left them.
    if (HasFailure()) std::cout << Diagnostics();
    program_.Kill();
}

bool ProgramTest::StartProgram(const std::string& path, const std::vector<std::string>& extraEnv) {
    SpawnOptions o;
    o.program = path;
    // The names set below are dropped first, and the desktop session's bus, theme and Wayland
    // display go too, so the user's session cannot steer the program.
    o.env = CurrentEnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                                       "QT_QPA_PLATFORMTHEME", "ALSA_CONFIG_PATH", "XDG_RUNTIME_DIR",
                                       "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"});
    o.env.push_back("DISPLAY=" + server_.Display());
    o.env.push_back("QT_QPA_PLATFORM=xcb");
    o.env.push_back("ALSA_CONFIG_PATH=" + temp_->File("asound.conf"));
    o.env.push_back("XDG_RUNTIME_DIR=" + temp_->File("runtime"));
    o.env.push_back("JACK_NO_START_SERVER=1");
    o.env.insert(o.env.end(), extraEnv.begin(), extraEnv.end());
    o.workDir = workDir_;
    o.stdoutPath = temp_->File("program.out");
    o.stderrPath = temp_->File("program.err");
    std::string error;
    const bool ok = program_.Start(o, &error);
    if (!ok) ADD_FAILURE() << error;
    return ok;
}

// The private copy is verified first, and only a picture that reads back intact becomes the
// artefact. A failed ASSERT leaves only this function; the calling test goes on.
void ProgramTest::KeepPicture(const Image& image, const std::string& fileName) {
    const std::string own = PrivateFile(fileName);
    ASSERT_TRUE(SavePng(image, own)) << own;
    const QImage back(QString::fromStdString(own));
    ASSERT_FALSE(back.isNull()) << own;
    ASSERT_EQ(back.width(), image.width);
    ASSERT_EQ(back.height(), image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (back.pixel(x, y) != image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                                 static_cast<std::size_t>(x)]) {
                FAIL() << "pixel " << x << "," << y << " of " << own << " differs from the picture taken";
            }
    EXPECT_TRUE(SavePng(image, ArtefactPath(fileName))) << ArtefactPath(fileName);
}

std::optional<TopWindow> ProgramTest::WaitForAnyWindow(std::chrono::milliseconds timeout) {
    // The last callback reports whether the program has ended, and calling it also reaps the
    // child.
    return x_.WaitForWindow([](const TopWindow&) { return true; }, timeout, [this] { return program_.HasExited(); });
}

std::optional<TopWindow> ProgramTest::WaitForMainWindow(std::chrono::milliseconds timeout) {
    return x_.WaitForWindow([](const TopWindow& w) { return w.title == kMainWindowTitle && !w.dialog; }, timeout,
                            [this] { return program_.HasExited(); });
}

std::optional<std::chrono::milliseconds> ProgramTest::CloseAndWaitForExit(const TopWindow& window,
                                                                          std::chrono::milliseconds timeout) {
    // Started before the request, so the result includes the time to send it.
    const auto start = std::chrono::steady_clock::now();
    if (!x_.RequestClose(window.id)) {
        ADD_FAILURE() << "the window takes no close request";
        return std::nullopt;
    }
    // A timeout records no failure here, so the caller must check for the empty result.
    if (!program_.WaitForExit(timeout)) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

std::string ProgramTest::Diagnostics() {
    // Without a temporary directory SetUp never got past its skip, and there are no files to show.
    if (!temp_) return {};
    std::ostringstream s;
    s << "---- program: " << program_.Describe() << "\n";
    s << "---- windows shown:\n" << Describe(x_.ShownWindows());
    s << "---- program stdout:\n" << Tail(temp_->File("program.out")) << "\n";
    s << "---- program stderr:\n" << Tail(temp_->File("program.err")) << "\n";
    s << "---- Xvfb log:\n" << Tail(temp_->File("xvfb.log")) << "\n";
    s << "---- working directory:\n";
    // With an error code, a directory that cannot be opened gives an empty listing instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(workDir_, ec))
        s << "  " << std::filesystem::relative(e.path(), workDir_, ec).string()
          << (e.is_regular_file(ec) ? " (" + std::to_string(e.file_size(ec)) + " bytes)" : std::string()) << "\n";
    return s.str();
}

std::string Visible(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        // A real line break follows the visible \n, so "a\r\nb" prints as a\r\n on one line and b
        // on the next, and a mismatch can be read line by line.
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n\n";
        else out.push_back(c);
    }
    return out;
}

}  // namespace e2e
