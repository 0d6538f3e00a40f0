// The MPT-1327 list filled by the whole program in-process: the dialog opens on the file source in
// MPT-1327 mode with a generated control channel, the real signal chain demodulates and decodes it,
// and the one-second refresh brings the channel assignments into the list with the network's
// identity and the channel frequencies from the base that the CLEAR codeword placed. The voice
// assignments reach "../mptVoiceOut.txt".
#include "tests/app/app_fixture.h"

#include <QLabel>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "tests/gen/mpt_codeword.h"
#include "tests/gen/mpt_ffsk.h"
#include "ui/mode_list_layout.h"

using namespace apptest;
using namespace app;

namespace {

constexpr int kTunedHz = 420000000;
constexpr int kSys = 0x1234;
// Traffic channel 100 heard at the tuned 420 MHz puts channel 0 at 418.75 MHz.
constexpr int kClearTraffic = 100;
constexpr int kClearControl = 20;
constexpr double kDeviationHz = 1500.0;
// Decoding starts when the dialog opens; each pass of the file takes under two seconds.
constexpr int kListTimeoutMs = 60000;

// The working directory is a folder inside the test's own one, so that the decoder's files in its
// parent stay inside the test's space.
class MptListTest : public DialogTest {
protected:
    void SetUp() override {
        work_ = cwd.Path() / "work";
        std::filesystem::create_directories(work_);
        std::filesystem::current_path(work_);
    }
    std::filesystem::path work_;
};

struct Expected {
    std::vector<std::string> cells;  // Index left out: NetID, Channel, Prefix, From, To, Type
};

bool RowIs(const CModeListCtrl& list, int row, const Expected& e) {
    for (std::size_t c = 0; c < e.cells.size(); ++c)
        if (list.Model().Cell(row, static_cast<int>(c) + 1).toStdString() != e.cells[c]) return false;
    return true;
}

bool HasRow(const CModeListCtrl& list, const Expected& e) {
    for (int row = 0; row < list.RowCounter(); ++row)
        if (RowIs(list, row, e)) return true;
    return false;
}

TEST_F(MptListTest, ControlChannelRecordingFillsTheMptList) {
    // An ALOHA (the clock may still be settling), the CLEAR that places the channels, then two voice
    // assignments and a data assignment; twice, so that each pass of the file holds every call twice.
    std::vector<std::uint64_t> codewords = {gen::MptAloha(0, 0, 0)};
    for (int round = 0; round < 2; ++round) {
        codewords.push_back(gen::MptClear(kClearTraffic, kClearControl));
        codewords.push_back(gen::MptGtc(0x55, 1001, 0x1ff, 2002, false));
        codewords.push_back(gen::MptGtc(0x21, 0, 17, 300, false));
        codewords.push_back(gen::MptGtc(0x7f, 8191, 0x3ff, 1, true));
    }
    const std::string wave = (cwd.Path() / "mpt.wav").string();
    ASSERT_TRUE(gen::WriteMptWave(wave, gen::MptControlChannel(kSys, codewords, 64), kDeviationHz, 0.0, 0.5, 0.05));
    config::Settings s = FileSettings(wave, RadioMode::Mpt1327);
    s.frequencyHz = kTunedHz;
    Open(s);
    CModeListCtrl& list = *dlg->List(ResultList::Mpt);

    // NetID, Channel "%d (%3.4f)" at base 418.75 MHz, Prefix, From, To ("Base" for 0), Type.
    const std::vector<Expected> expected = {
        {{"0x1234", "511 (425.1375)", "85", "2002", "1001", "Voice"}},
        {{"0x1234", "17 (418.9625)", "33", "300", "Base", "Voice"}},
        {{"0x1234", "1023 (431.5375)", "127", "1", "8191", "Data"}},
    };
    auto all = [&] {
        for (const Expected& e : expected)
            if (!HasRow(list, e)) return false;
        return true;
    };
    ASSERT_TRUE(WaitFor(all, kListTimeoutMs)) << "rows after " << kListTimeoutMs << " ms: " << list.RowCounter()
                                              << ", first row: " << list.Model().Cell(0, 2).toStdString();
    EXPECT_FALSE(list.isHidden());
    // Every row is one of the three assignments (a row shown before the CLEAR was heard has the
    // default base).
    for (int row = 0; row < list.RowCounter(); ++row) {
        const std::string type = list.Model().Cell(row, 6).toStdString();
        EXPECT_TRUE(type == "Voice" || type == "Data") << row;
        EXPECT_EQ(list.Model().Cell(row, 0).toStdString(), std::to_string(row));
    }

    // The network information (its controls are hidden but kept up to date): the CLEAR's traffic
    // channel is the tuned frequency; it resets the identity text, which only a new identity sets.
    EXPECT_EQ(Ctl<QLabel>(idc::kMptTraffic).text(), QStringLiteral("420.00000"));
    EXPECT_EQ(Ctl<QLabel>(idc::kMptBase).text(), QStringLiteral("418.75000"));
    EXPECT_EQ(Ctl<QLabel>(idc::kMptControl).text(), QStringLiteral("419.00000"));
    EXPECT_DOUBLE_EQ(dlg->MptBaseMHz(), 418.75);

    // Every voice assignment is a line of "../mptVoiceOut.txt", none of the data one.
    const std::string voice = FileBytes((cwd.Path() / "mptVoiceOut.txt").string());
    EXPECT_NE(voice.find("GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n"),
              std::string::npos);
    EXPECT_NE(voice.find("GTC Channel 0x11\tCH: 17\t Prefix: 0x21\t Tar: 0\t Org: 300\tVoice [\r\n"), std::string::npos);
    EXPECT_EQ(voice.find("CH: 1023"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work_ / "mptVoiceOut.txt"));
    // "Save Output" is off: no codeword log.
    EXPECT_FALSE(std::filesystem::exists(cwd.Path() / "mptDecOut.txt"));
}

}  // namespace
