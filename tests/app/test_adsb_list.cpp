// The whole main dialog in ADS-B mode with the real signal chain: an RTL-SDR stand-in serves a
// generated 2 MS/s recording of three aircraft, the demodulation agent runs the decoder, and the
// one-second refresh brings the aircraft into the ADS-B list and "adsb-interactive.txt".
#include "tests/app/app_fixture.h"

#include <QPlainTextEdit>
#include <QString>
#include <map>
#include <cstring>
#include <sstream>

#include "app/result_rows.h"
#include "tests/gen/modes_recording.h"

using namespace apptest;

namespace {

// Serves the recording (twice, a while apart) once armed, and mid-scale bytes otherwise, at about
// the pace of a receiver.
class RecordingRtl : public FakeRtl {
public:
    explicit RecordingRtl(std::vector<std::uint8_t> recording) : FakeRtl(1), bytes_(std::move(recording)) {}

    void Arm() { armed_.store(true); }
    bool Served() const { return served_.load(); }

    int ReadSync(void* buffer, int len, int* nRead) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::memset(out, 127, static_cast<std::size_t>(len));
        if (armed_.load() && !served_.load()) {
            if (quietLeft_ > 0) {
                --quietLeft_;
            } else {
                const std::size_t n = std::min(static_cast<std::size_t>(len), bytes_.size() - position_);
                std::memcpy(out, bytes_.data() + position_, n);
                position_ += n;
                if (position_ == bytes_.size()) {
                    position_ = 0;
                    quietLeft_ = kQuietReadsBetween;
                    if (++rounds_ == kRounds) served_.store(true);
                }
            }
        }
        *nRead = len;
        return 0;
    }

private:
    static constexpr int kRounds = 2;
    static constexpr int kQuietReadsBetween = 100;
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    int quietLeft_ = 0;
    int rounds_ = 0;
    std::atomic<bool> armed_{false};
    std::atomic<bool> served_{false};
};

struct Expected {
    const char* icao;
    const char* flight;
    int altitude;
    const char* speed;
    int heading;
    double latitude, longitude;
};

// From the script: speed = the integer part of the root of the squared velocities as sent,
// heading = atan2 truncated, turned round when negative.
const Expected kExpected[] = {
    {"4840d6", "KLM1023 ", 38000, "160   (296.320)", 184, 52.2572, 3.9194},
    {"3c6586", "DLH9AB  ", 24000, "500   (926.000)", 36, 50.0379, 8.5622},
    {"a0b1c2", "UAL77   ", 12500, "250   (463.000)", 273, 40.6413, -73.7781},
};

class AdsbListTest : public ::testing::Test {
protected:
    void TearDown() override {
        dlg.reset();
        rtl.reset();
    }
    static QString Cell(const CModeListCtrl& list, int row, int column) { return list.Model().Cell(row, column); }
    template <typename Pred>
    bool WaitFor(Pred pred, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QTest::qWait(20);
        }
        return true;
    }
    bool DecoderSetUp() {
        std::lock_guard<platform::FairMutex> lock(dlg->Chain().Demod().Lock());
        return dlg->AdsbDecoder().IsSetUp();
    }

    ScopedTempCwd cwd;
    RecordingPrompter prompter;
    std::unique_ptr<RecordingRtl> rtl;
    std::unique_ptr<CMarvindDlg> dlg;
};

TEST_F(AdsbListTest, AircraftFromTheAirFillTheListAndTheInteractiveFile) {
    config::Settings s = QuietSettings();
    s.sourceType = SourceType::RtlSdr;
    s.mode = RadioMode::Adsb;
    config::SaveSettingsFile(s);
    rtl = std::make_unique<RecordingRtl>(gen::MakeModeSRecording(gen::ModeSThreeAircraft()).bytes);
    dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
    ASSERT_TRUE(dlg->OnInitDialog());
    ASSERT_TRUE(WaitFor([&] { return DecoderSetUp(); }, 20000)) << "ADS-B decoding never started";
    rtl->Arm();
    CADSBListCtrl& list = dlg->AdsbList();
    // Every aircraft has a row with its position, and the whole recording has been heard.
    const bool complete = WaitFor(
        [&] {
            if (!rtl->Served() || list.RowCounter() < 3) return false;
            for (int row = 0; row < 3; ++row)
                if (Cell(list, row, 6).isEmpty() || Cell(list, row, 4).isEmpty()) return false;
            return true;
        },
        60000);
    ASSERT_TRUE(complete) << "rows: " << list.RowCounter();
    // One more refresh for what the last blocks brought.
    QTest::qWait(1500);
    ASSERT_EQ(list.RowCounter(), 3);

    for (int row = 0; row < 3; ++row) {
        const Expected& e = kExpected[row];
        SCOPED_TRACE(e.icao);
        EXPECT_EQ(Cell(list, row, 0), QString::number(row + 1));
        EXPECT_EQ(Cell(list, row, 1), QString::fromLatin1(e.icao));
        EXPECT_EQ(Cell(list, row, 2), QString::fromLatin1(e.flight));
        EXPECT_EQ(Cell(list, row, 3), QString::number(e.altitude));
        EXPECT_EQ(Cell(list, row, 4), QString::fromLatin1(e.speed));
        EXPECT_EQ(Cell(list, row, 5), QString::number(e.heading));
        EXPECT_NEAR(Cell(list, row, 6).toDouble(), e.latitude, 1e-4);
        EXPECT_NEAR(Cell(list, row, 7).toDouble(), e.longitude, 1e-4);
        EXPECT_GE(Cell(list, row, 8).toInt(), 5);
        EXPECT_LE(Cell(list, row, 8).toInt(), 10);
        EXPECT_EQ(Cell(list, row, 9), QStringLiteral("DF 17"));
        EXPECT_EQ(Cell(list, row, 10).trimmed().size(), 24);
    }

    // The file: the decoder's header, then lines of the refresh; each aircraft's last line holds
    // what its row shows.
    std::istringstream file(FileBytes(app::kAdsbInteractiveFile));
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "ICAO\tFlightNumber\tAlt\tSpeed\tAngle\tLatitude\tLongitude\tMCount\tLastMsg\tMessageTime\r");
    std::map<std::string, std::vector<std::string>> last;
    int lines = 0;
    while (std::getline(file, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        ASSERT_EQ(fields.size(), 10u) << line;
        last[fields[0]] = fields;
        ++lines;
    }
    EXPECT_GE(lines, 3);
    ASSERT_EQ(last.size(), 3u);
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.icao);
        const std::vector<std::string>& f = last[e.icao];
        ASSERT_EQ(f.size(), 10u);
        EXPECT_EQ(f[1], e.flight);
        EXPECT_EQ(f[2], std::to_string(e.altitude));
        EXPECT_EQ(f[3], std::string(e.speed).substr(0, 3));
        EXPECT_EQ(f[4], std::to_string(e.heading));
        EXPECT_NEAR(std::stod(f[5]), e.latitude, 1e-4);
        EXPECT_NEAR(std::stod(f[6]), e.longitude, 1e-4);
        EXPECT_EQ(f[8], "17");
        EXPECT_EQ(f[9].size(), 24u);
    }
}

TEST_F(AdsbListTest, ClearListStartsTheAircraftTableAgain) {
    config::Settings s = QuietSettings();
    s.sourceType = SourceType::RtlSdr;
    s.mode = RadioMode::Adsb;
    config::SaveSettingsFile(s);
    const std::vector<gen::ModeSAircraftScript> one = {gen::ModeSThreeAircraft()[0]};
    rtl = std::make_unique<RecordingRtl>(gen::MakeModeSRecording(one).bytes);
    dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
    ASSERT_TRUE(dlg->OnInitDialog());
    ASSERT_TRUE(WaitFor([&] { return DecoderSetUp(); }, 20000));
    rtl->Arm();
    ASSERT_TRUE(WaitFor([&] { return dlg->AdsbList().RowCounter() == 1; }, 60000));
    dlg->OnClearList();
    EXPECT_EQ(dlg->AdsbList().RowCounter(), 0);
    EXPECT_EQ(dlg->Results().adsb.Count(), 0);
    // The aircraft heard again after the clear is a new row 1.
    ASSERT_TRUE(WaitFor([&] { return rtl->Served() && dlg->AdsbList().RowCounter() == 1; }, 60000));
    EXPECT_EQ(Cell(dlg->AdsbList(), 0, 1), QStringLiteral("4840d6"));
}

TEST_F(AdsbListTest, SaveOutputTogglesThePrintSwitchInAdsbModeOnly) {
    config::Settings s = QuietSettings();
    s.mode = RadioMode::Adsb;
    config::SaveSettingsFile(s);
    rtl = std::make_unique<RecordingRtl>(std::vector<std::uint8_t>{});
    dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
    ASSERT_TRUE(dlg->OnInitDialog());
    ASSERT_TRUE(dlg->AdsbDecoder().Print());
    dlg->OnSaveOutput();
    EXPECT_FALSE(dlg->AdsbDecoder().Print());
    dlg->OnSaveOutput();
    EXPECT_TRUE(dlg->AdsbDecoder().Print());
    dlg->ModeCommand(RadioMode::Nfm);
    dlg->OnSaveOutput();
    EXPECT_TRUE(dlg->AdsbDecoder().Print());
}

TEST_F(AdsbListTest, SaveOutputTogglesTheSwitchOfTheCurrentModesDecoderOnly) {
    config::Settings s = QuietSettings();
    config::SaveSettingsFile(s);
    rtl = std::make_unique<RecordingRtl>(std::vector<std::uint8_t>{});
    dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
    ASSERT_TRUE(dlg->OnInitDialog());
    struct Switches {
        bool adsb, mpt;
        bool operator==(const Switches&) const = default;
    };
    auto now = [&] { return Switches{dlg->AdsbDecoder().Print(), dlg->MptDecoder().SaveOutput()}; };
    // The MPT-1327 log starts off, the ADS-B descriptions on; a toggle in MPT-1327 mode leaves
    // the ADS-B switch alone (whose own toggle the test above covers).
    ASSERT_EQ(now(), (Switches{true, false}));
    struct Case {
        RadioMode mode;
        Switches after;
    } cases[] = {
        {RadioMode::Mpt1327, {true, true}},
        {RadioMode::Nfm, {true, true}},
        {RadioMode::Mpt1327, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        dlg->ModeCommand(c.mode);
        dlg->OnSaveOutput();
        EXPECT_EQ(now(), c.after);
    }
}

TEST_F(AdsbListTest, StanagTextGrowsOnTheWindowAndStaysCapped) {
    config::Settings s = QuietSettings();
    config::SaveSettingsFile(s);
    rtl = std::make_unique<RecordingRtl>(std::vector<std::uint8_t>{});
    dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
    ASSERT_TRUE(dlg->OnInitDialog());
    // As the decode thread would, many times over the cap.
    for (int k = 0; k < 5000; ++k) dlg->AppendStanagText("abcd\xC3\xA9");
    ASSERT_TRUE(WaitFor([&] { return dlg->m_stanagText.endsWith(QStringLiteral("abcd\u00e9")); }, 10000));
    QTest::qWait(50);
    EXPECT_LE(dlg->m_stanagText.toUtf8().size(), static_cast<qsizetype>(kStanagTextCapBytes));
    EXPECT_GT(dlg->m_stanagText.toUtf8().size(), static_cast<qsizetype>(kStanagTextCapBytes - 6));
    EXPECT_FALSE(dlg->m_stanagText.contains(QChar::ReplacementCharacter));
}

TEST_F(AdsbListTest, StanagModeFillsTheTextFromTheDecodeThread) {
    config::Settings s = QuietSettings();
    s.sourceType = SourceType::RtlSdr;  // decoding runs
    config::SaveSettingsFile(s);
    rtl = std::make_unique<RecordingRtl>(std::vector<std::uint8_t>{});
    dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
    ASSERT_TRUE(dlg->OnInitDialog());
    dlg->OnStanag4285();
    ASSERT_TRUE(WaitFor([&] { return dlg->m_stanagText.size() > 40; }, 20000));
    dlg->UpdateData(false);
    EXPECT_FALSE(dlg->ControlAs<QPlainTextEdit>(1051)->toPlainText().isEmpty());
}

}  // namespace
