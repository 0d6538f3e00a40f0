// The whole main dialog with the real signal chain decoding POCSAG: a generated recording with a
// transmission at each bit rate, played by the file source, and the same transmissions captured
// from a sound card (a private ALSA capture device that reads a named pipe fed by the test). The
// one-second refresh puts the pages into the POCSAG list with their address, mode, type, bit rate
// and text.
#include "tests/app/app_fixture.h"

#include <QRegularExpression>
#include <cstdlib>

#include "tests/gen/pocsag_capture_feed.h"
#include "tests/gen/pocsag_recording.h"
#include "ui/mode_list_layout.h"

using namespace apptest;

namespace {

namespace col = ui::pocsag_col;

// Decoding runs in real time (the file plays at its own rate, the capture is paced); the bound is
// generous for a loaded machine.
constexpr int kDecodeWaitMs = 90000;

struct ExpectedRow {
    const char* code;
    const char* mode;
    const char* type;
    const char* bitrate;
    const char* message;
};

// The pages of gen::PocsagThreeRateTransmissions, in the order sent.
const std::vector<ExpectedRow> kExpected = {
    {"1234567", "POCSAG-4", "NUMERIC", " 512", "1234567"},
    {"0051200", "POCSAG-2", " ALPHA ", " 512", "Call me"},
    {"1234567", "POCSAG-4", "NUMERIC", "1200", "1234567"},
    {"0120000", "POCSAG-2", " ALPHA ", "1200", "Meet at gate 4."},
    {"1234567", "POCSAG-4", "NUMERIC", "2400", "1234567"},
    {"0240000", "POCSAG-2", " ALPHA ", "2400", "Ambulance to ward 7, patient transfer at 14:30."},
};

class PocsagListTest : public DialogTest {
protected:
    static QString Cell(const CModeListCtrl& list, int row, int column) { return list.Model().Cell(row, column); }

    // Waits until the POCSAG list has the expected rows, then compares them cell by cell.
    void ExpectListRows() {
        CModeListCtrl* list = dlg->List(CMarvindDlg::ModeList::Pocsag);
        ASSERT_NE(list, nullptr);
        const int want = static_cast<int>(kExpected.size());
        ASSERT_TRUE(WaitFor([&] { return list->RowCounter() >= want; }, kDecodeWaitMs))
            << "rows after " << kDecodeWaitMs << " ms: " << list->RowCounter();
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        const QRegularExpression date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"));
        for (int r = 0; r < want; ++r) {
            SCOPED_TRACE(r);
            const ExpectedRow& e = kExpected[static_cast<std::size_t>(r)];
            EXPECT_EQ(Cell(*list, r, col::Index), QString::number(r + 1));
            EXPECT_EQ(Cell(*list, r, col::Code), QString::fromUtf8(e.code));
            EXPECT_TRUE(time.match(Cell(*list, r, col::Time)).hasMatch()) << Cell(*list, r, col::Time).toStdString();
            EXPECT_TRUE(date.match(Cell(*list, r, col::Date)).hasMatch()) << Cell(*list, r, col::Date).toStdString();
            EXPECT_EQ(Cell(*list, r, col::Mode), QString::fromUtf8(e.mode));
            EXPECT_EQ(Cell(*list, r, col::Type), QString::fromUtf8(e.type));
            EXPECT_EQ(Cell(*list, r, col::BitRate), QString::fromUtf8(e.bitrate));
            EXPECT_EQ(Cell(*list, r, col::Message), QString::fromUtf8(e.message));
        }
    }
};

TEST_F(PocsagListTest, AFileWithPagesAtTheThreeRatesFillsTheList) {
    const std::string path = (cwd.Path() / "pocsag.wav").string();
    ASSERT_TRUE(gen::WriteIqWave(path, gen::ToComplexFloat(gen::PocsagRecordingIq(gen::PocsagThreeRateTransmissions())),
                                 1024000, 8));
    Open(FileSettings(path, RadioMode::Pocsag));
    ExpectListRows();
}

// The process's ALSA configuration pointed at a capture device that reads a pipe, for one test.
class ScopedCaptureAlsa {
public:
    explicit ScopedCaptureAlsa(const std::filesystem::path& dir) {
        if (const char* old = std::getenv("ALSA_CONFIG_PATH")) old_ = old;
        const std::string conf = gen::WriteFifoCaptureAlsaConfig(dir, "asound-capture.conf", &fifo_);
        ok_ = !conf.empty();
        if (ok_) ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    }
    ~ScopedCaptureAlsa() { ::setenv("ALSA_CONFIG_PATH", old_.c_str(), 1); }
    bool Ok() const { return ok_; }
    const std::filesystem::path& Fifo() const { return fifo_; }

private:
    std::filesystem::path fifo_;
    std::string old_;
    bool ok_ = false;
};

TEST_F(PocsagListTest, TheSoundCardWithPagesAtTheThreeRatesFillsTheList) {
    TempDir alsaDir;
    ScopedCaptureAlsa alsa(alsaDir.Path());
    ASSERT_TRUE(alsa.Ok());
    gen::CaptureFeeder feeder(alsa.Fifo(), gen::PocsagRecordingAudio(gen::PocsagThreeRateTransmissions()));
    config::Settings s = QuietSettings();
    s.sourceType = SourceType::SoundCard;
    s.mode = RadioMode::Pocsag;
    s.audioInputIndex = 0;
    Open(s);
    ExpectListRows();
    EXPECT_GE(feeder.Readers(), 1);
    // The capture stops with the dialog, before the feeder goes.
    dlg.reset();
}

}  // namespace
