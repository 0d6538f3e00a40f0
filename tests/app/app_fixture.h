// What the main-dialog tests share: one QApplication in the C locale, a silent sound system, a
// recording receiver fake, a prompter that answers without modal loops, and a fixture that builds
// the dialog in a temporary working directory from a given settings file.
#pragma once

#include <gtest/gtest.h>

#include "app/marvind_dlg.h"  // before Qt headers: see its note on "emit"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <atomic>
#include <chrono>
#include <clocale>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/dialog_ids.h"
#include "config/settings_file.h"
#include "app/prompter.h"
#include "signal/sources/rtl_device.h"
#include "tests/gen/baseband.h"
#include "tests/gen/iq_wave.h"
#include "tests/support/alsa_capture.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

namespace apptest {

// The QApplication, made once, with the numeric locale the program sets; and a private ALSA
// configuration with one silent default device, kept for the whole process.
struct AppEnvironment : ::testing::Environment {
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_app_dialog";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
            std::setlocale(LC_NUMERIC, "C");
            std::setlocale(LC_TIME, "C");
            QApplication::setQuitOnLastWindowClosed(false);
        }
        alsa_ = std::make_unique<TempDir>();
        UseSilentAlsa(alsa_->path());
    }
    std::unique_ptr<TempDir> alsa_;
};

inline ::testing::Environment* const kAppEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// An RTL-SDR stand-in: `devices` receivers, each with the tuner gains below; records the settings
// it is given. A read paces like a device (a few ms) and yields mid-scale bytes.
class FakeRtl : public IRtlDevice {
public:
    explicit FakeRtl(int deviceCount = 0) : devices(deviceCount) {}
    int devices;
    std::vector<int> gains = {0, 9, 14, 27, 37, 77, 87};

    int DeviceCount() override { return devices; }
    bool Open(std::uint32_t index) override {
        open_ = static_cast<int>(index) < devices;
        return open_;
    }
    bool IsOpen() const override { return open_; }
    void Close() override { open_ = false; }
    int GetXtalFreq(std::uint32_t& a, std::uint32_t& b) override {
        a = b = 28800000;
        return 0;
    }
    std::uint32_t GetSampleRate() override { return 0; }
    int ResetBuffer() override { return 0; }
    int SetSampleRate(std::uint32_t hz) override {
        std::lock_guard<std::mutex> g(m_);
        sampleRates_.push_back(hz);
        return 0;
    }
    int GetTunerGains(int* out, int capacity) override {
        const int n = std::min(capacity, static_cast<int>(gains.size()));
        std::copy(gains.begin(), gains.begin() + n, out);
        return n;
    }
    int SetTunerGainMode(int) override { return 0; }
    int SetTunerGain(int tenths) override {
        gain_ = tenths;
        return 0;
    }
    int SetFreqCorrection(int ppm) override {
        ppm_ = ppm;
        return 0;
    }
    int SetCenterFreq(std::uint32_t hz) override {
        centre_ = hz;
        return 0;
    }
    int ReadSync(void* buffer, int len, int* nRead) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        std::memset(buffer, 128, static_cast<std::size_t>(len));
        *nRead = len;
        return 0;
    }
    std::vector<std::uint32_t> SampleRates() {
        std::lock_guard<std::mutex> g(m_);
        return sampleRates_;
    }
    int Gain() const { return gain_; }
    int Ppm() const { return ppm_; }
    std::uint32_t Centre() const { return centre_; }

private:
    std::atomic<bool> open_{false};
    std::atomic<int> gain_{-1};
    std::atomic<int> ppm_{0};
    std::atomic<std::uint32_t> centre_{0};
    std::mutex m_;
    std::vector<std::uint32_t> sampleRates_;
};

// Answers every modal interaction at once and records the messages.
class RecordingPrompter : public IPrompter {
public:
    std::vector<std::string> messages;
    std::deque<QString> fileAnswers;  // nothing queued, or an empty path: Cancel
    int fileDialogs = 0;
    // Works the small dialog and returns its result; unset: Cancel without touching it.
    std::function<int(QDialog&)> dialogAnswer;

    void Info(QWidget*, const QString& text) override { messages.push_back(text.toStdString()); }
    std::optional<QString> ChooseOpenFile(QWidget*, const QString&) override {
        ++fileDialogs;
        if (fileAnswers.empty()) return std::nullopt;
        const QString a = fileAnswers.front();
        fileAnswers.pop_front();
        if (a.isEmpty()) return std::nullopt;
        return a;
    }
    int RunDialog(QDialog& dialog, const std::function<int()>&) override {
        return dialogAnswer ? dialogAnswer(dialog) : 2;
    }
};

// Settings for a run with no source (so that no receiver is looked for).
inline config::Settings QuietSettings() {
    config::Settings s;
    s.sourceType = SourceType::None;
    return s;
}

// The file source playing path, in mode (NFM unless given).
inline config::Settings FileSettings(const std::string& path, RadioMode mode = RadioMode::Nfm) {
    config::Settings s = QuietSettings();
    s.sourceType = SourceType::File;
    s.mode = mode;
    s.filePath = path;
    return s;
}

// A 1,024,000 samples/s 8-bit I/Q recording of an FM tone; its path.
inline std::string WriteToneWave(const std::filesystem::path& dir, const char* name = "tone.wav") {
    const std::string path = (dir / name).string();
    const gen::IqBuffer iq = gen::FmTone(1024000.0, 262144, 0.0, 1000.0, 3000.0, 0.5);
    gen::WriteIqWave(path, gen::ToComplexFloat(iq), 1024000, 8);
    return path;
}

inline std::string FileBytes(const std::string& path) { return ReadBytes(path); }

class DialogTest : public ::testing::Test {
protected:
    // Writes the settings (none: no file) and opens the dialog on the fake receiver.
    void Open(const std::optional<config::Settings>& settings, int rtlDevices = 0) {
        if (settings) config::SaveSettingsFile(*settings);
        rtl = std::make_unique<FakeRtl>(rtlDevices);
        dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
        ASSERT_TRUE(dlg->OnInitDialog());
    }
    // Opens the dialog with no source, in mode.
    void OpenIn(RadioMode mode) {
        config::Settings s = QuietSettings();
        s.mode = mode;
        Open(s);
    }
    // One pass of the one-second refresh.
    void Tick() { dlg->OnTimer(app::TIMER_REFRESH); }
    void TearDown() override {
        dlg.reset();
        rtl.reset();
    }
    QAction& Act(int id) {
        QAction* a = dlg->Action(id);
        EXPECT_NE(a, nullptr) << id;
        return *a;
    }
    template <typename T>
    T& Ctl(int id) {
        T* w = dlg->ControlAs<T>(id);
        EXPECT_NE(w, nullptr) << id;
        return *w;
    }
    void Click(int id) { QTest::mouseClick(&Ctl<QAbstractButton>(id), Qt::LeftButton); }
    // Waits (with events) until pred holds or the time is up.
    template <typename Pred>
    bool WaitFor(Pred pred, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QTest::qWait(10);
        }
        return true;
    }

    ScopedTempCwd cwd;
    RecordingPrompter prompter;
    std::unique_ptr<FakeRtl> rtl;
    std::unique_ptr<CMarvindDlg> dlg;
};

}  // namespace apptest
