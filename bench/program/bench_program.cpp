// The program's CPU use while it plays an NFM recording with the spectrum and the waterfall shown,
// as a new user first sees it: the real executable on a private X server, its sound going to a
// stand-in card that takes it at the stream's rate (paced_sound_card.h). cpu_fraction is the
// program's CPU time (user + system, all its threads) over the wall time of the measured window;
// 1.0 is one core kept busy. The window starts once the main window is drawn and playback has
// settled, so start-up is not in the figure. The label lists the threads that used at least a
// percent of a core, with their shares. The program plays at the file's own rate, so there is no
// throughput to report: a run in which the tone did not reach the card throughout is an error.
//
// MARVIND_BENCH_PROGRAM_SECONDS sets the measured window in seconds (10 when unset). The run ends
// with 77 when Xvfb is not installed and with 1 when the program could not be measured.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/program/paced_sound_card.h"
#include "config/settings_file.h"
#include "tests/e2e/app/nfm_tone_file.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/e2e/app/wave_tone.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDefaultSeconds = 10.0;
// Playback after the main window is drawn and before the measured window: the filters and the
// graphs reach their steady work.
constexpr auto kSettle = std::chrono::seconds(1);
constexpr double kListedThreadShare = 0.01;
// Of the measured window, the share that must reach the card as sound (not the zeros of a stream
// with nothing to play).
constexpr double kMinPlayedShare = 0.9;
// The file in the fixture's private folder that the program's ALSA_CONFIG_PATH names.
constexpr const char* kFixtureSoundConfig = "asound.conf";

enum class Outcome { Measured, NoXvfb, Failed };
Outcome g_outcome = Outcome::Measured;

double MeasuredSeconds() {
    const char* text = std::getenv("MARVIND_BENCH_PROGRAM_SECONDS");
    if (text == nullptr) return kDefaultSeconds;
    char* end = nullptr;
    const double s = std::strtod(text, &end);
    return end != text && *end == '\0' && s > 0.0 && s < 3600.0 ? s : kDefaultSeconds;
}

// CPU seconds (user + system) of a /proc stat line: fields 14 and 15, counted after the command's
// closing parenthesis because the command may hold spaces and parentheses.
std::optional<double> StatCpuSeconds(const fs::path& statPath) {
    std::ifstream f(statPath);
    std::string line;
    if (!std::getline(f, line)) return std::nullopt;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 13; ++i)  // state .. cmajflt
        if (!(rest >> field)) return std::nullopt;
    unsigned long long user = 0, system = 0;
    if (!(rest >> user >> system)) return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct ThreadCpu {
    std::string tid;
    std::string name;
    double seconds = 0.0;
};

std::vector<ThreadCpu> ThreadTimes(pid_t pid) {
    std::vector<ThreadCpu> out;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
        const auto seconds = StatCpuSeconds(task.path() / "stat");
        if (!seconds) continue;
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        out.push_back({task.path().filename().string(), name, *seconds});
    }
    return out;
}

// "name share" for each thread that used at least kListedThreadShare of a core between the two
// samples, busiest first.
std::string BusyThreads(const std::vector<ThreadCpu>& before, const std::vector<ThreadCpu>& after, double wall) {
    std::vector<std::pair<double, std::string>> busy;
    for (const ThreadCpu& t : after) {
        double start = 0.0;
        for (const ThreadCpu& b : before)
            if (b.tid == t.tid) start = b.seconds;
        const double share = (t.seconds - start) / wall;
        if (share >= kListedThreadShare) busy.emplace_back(share, t.name);
    }
    std::sort(busy.rbegin(), busy.rend());
    std::string label;
    char share[32];
    for (const auto& [s, name] : busy) {
        std::snprintf(share, sizeof share, " %.2f", s);
        label += (label.empty() ? "" : ", ") + name + share;
    }
    return label;
}

struct Measurement {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    std::string busyThreads;
};

// One run of the program in the end-to-end fixture, whose checks report through GoogleTest's
// result of the current (here: no) test.
class ProgramRun : public e2e::ProgramTest {
public:
    void TestBody() override {}

    // Xvfb, the session and the working directory; false when they cannot be had.
    bool Prepare() {
        SetUp();
        return !HasFatalFailure() && !IsSkipped();
    }
    bool NoXvfb() const { return IsSkipped(); }

    // Starts the program on an NFM file, measures its CPU use over `seconds` of steady playback
    // and closes it. False, with the reason, unless the tone reached the sound card throughout.
    bool Measure(double seconds, Measurement& m, std::string& error) {
        const std::string wave = WorkFile("nfm_1khz.wav");
        config::Settings settings = e2e::NfmFileSettings(wave);
        settings.waterfallShown = 1;
        if (!e2e::WriteNfmToneFile(wave) ||
            !WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(settings))) {
            error = "cannot write the recording or the settings";
            return false;
        }
        // The fixture's sound configuration, read by the program at start, now names the card.
        CPacedSoundCard card(PrivateFile("sound.fifo"), e2e::kNfmAudioRate, e2e::kNfmAudioRate);
        if (!card.Start(&error) || !WriteBytes(PrivateFile(kFixtureSoundConfig), card.AlsaConfig())) return false;

        if (!StartProgram(MARVIND_PROGRAM)) return Fail(error, "the program does not start");
        const auto first = WaitForAnyWindow();
        if (!first || first->dialog) return Fail(error, "no main window, or a message box first");
        const auto main = WaitForMainWindow();
        if (!main || !X().CaptureDrawn(main->id, e2e::kDrawnColours, e2e::kPaintTimeout))
            return Fail(error, "the main window is not drawn");
        std::this_thread::sleep_for(kSettle);

        const pid_t pid = Program().Pid();
        const fs::path stat = fs::path("/proc") / std::to_string(pid) / "stat";
        const auto threadsBefore = ThreadTimes(pid);
        const auto cpuBefore = StatCpuSeconds(stat);
        const std::uint64_t soundBefore = card.NonZeroTaken();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
        const auto cpuAfter = StatCpuSeconds(stat);
        const auto threadsAfter = ThreadTimes(pid);
        m.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double played = static_cast<double>(card.NonZeroTaken() - soundBefore) / e2e::kNfmAudioRate;
        const double peak = e2e::PeakFrequency(card.Recent(), e2e::kNfmAudioRate, e2e::kNfmToneHz / 2, e2e::kNfmToneHz * 2);
        if (!cpuBefore || !cpuAfter || Program().HasExited())
            return Fail(error, "the program ended while playing: " + Program().Describe());
        m.cpuSeconds = *cpuAfter - *cpuBefore;
        m.busyThreads = BusyThreads(threadsBefore, threadsAfter, m.wallSeconds);
        if (!CloseAndWaitForExit(*main, e2e::kExitTimeout)) return Fail(error, "the program does not end at close");
        card.Stop();

        if (played < kMinPlayedShare * seconds)
            return Fail(error, "the card got " + std::to_string(played) + " s of sound in " + std::to_string(seconds) +
                                   " s: the file did not play throughout");
        if (std::abs(peak - e2e::kNfmToneHz) > e2e::kNfmToneHz * 0.01)
            return Fail(error, "the sound peaks at " + std::to_string(peak) + " Hz, not at the tone");
        return true;
    }

    void Finish() { TearDown(); }

private:
    bool Fail(std::string& error, const std::string& what) {
        error = what;
        std::cout << Diagnostics();
        return false;
    }
};

void BM_ProgramPlayingNfmWithSpectrumAndWaterfall(benchmark::State& state) {
    const double seconds = MeasuredSeconds();
    for (auto _ : state) {
        ProgramRun run;
        if (!run.Prepare()) {
            g_outcome = run.NoXvfb() ? Outcome::NoXvfb : Outcome::Failed;
            state.SkipWithError(run.NoXvfb() ? "Xvfb is not installed" : "no private X server");
            run.Finish();
            break;
        }
        Measurement m;
        std::string error;
        const bool ok = run.Measure(seconds, m, error);
        run.Finish();
        if (!ok) {
            g_outcome = Outcome::Failed;
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(m.wallSeconds);
        state.counters["cpu_fraction"] = m.cpuSeconds / m.wallSeconds;
        state.SetLabel(m.busyThreads);
    }
}

}  // namespace

BENCHMARK(BM_ProgramPlayingNfmWithSpectrumAndWaterfall)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_outcome == Outcome::NoXvfb) return 77;
    return g_outcome == Outcome::Failed ? 1 : 0;
}
