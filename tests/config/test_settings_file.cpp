#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "signal/net/receiver_address.h"
#include "config/settings_file.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/support/temp_dir.h"

using config::LoadedSettings;
using config::Settings;

namespace {

// A file's text from its lines, each followed by the given break.
std::string Lines(const std::vector<std::string>& lines, const std::string& lineBreak = "\r\n") {
    std::string text;
    for (const std::string& l : lines) text += l + lineBreak;
    return text;
}

// The settings of a text where only line `number` (1-based) is set and the others are empty.
Settings WithLine(int number, const std::string& value) {
    std::vector<std::string> lines(21);
    lines[static_cast<std::size_t>(number - 1)] = value;
    return config::ParseSettingsText(Lines(lines)).settings;
}

// Every value different from its default and from its neighbours.
Settings Populated() {
    Settings s;
    s.frequencyHz = 145125000;
    s.stepMhz = static_cast<double>(0.0125f);
    s.volumePosition = 20;
    s.sourceType = SourceType::SoundCard;
    s.mode = RadioMode::Dmr;
    s.waterfallShown = 0;
    s.listShown = 1;
    s.topPanelShown = 0;
    s.rangePosition = 3;
    s.offsetPosition = 17;
    s.filePath = "/home/op/rec 1 \xc3\xa4.wav";
    s.ppmCorrection = -12;
    s.tunerGainTenthsDb = 496;
    s.gainPosition = 7;
    s.audioInputIndex = -1;
    s.audioOutputIndex = 2;
    s.squelchLevelDb = -85;
    s.squelchOn = true;
    s.recordingOn = true;
    s.receiverAddress = "radio-1.local";
    s.eventEndpoint = "127.0.0.1:7777";
    return s;
}

const std::vector<std::string> kPopulatedLines = {
    "145125000", "0.01250", "20", "4", "6", "0", "1", "0", "3", "17", "/home/op/rec 1 \xc3\xa4.wav",
    "-12", "496", "7", "-1", "2", "-85", "1", "1", "radio-1.local", "127.0.0.1:7777"};

// The defaults, as a first close with no file, no device and no sound device would write them.
const std::vector<std::string> kDefaultLines = {
    "100000000", "1.00000", "10", "1", "3", "1", "0", "1", "10", "10", "...",
    "0", "0", "0", "0", "0", "-100", "0", "0", "127.0.0.1", ""};

}  // namespace

TEST(SettingsWriter, WritesTheDefaultsByteForByte) {
    EXPECT_EQ(config::FormatSettingsText(Settings{}), Lines(kDefaultLines));
}

TEST(SettingsWriter, WritesEveryLineInItsPlace) {
    EXPECT_EQ(config::FormatSettingsText(Populated()), Lines(kPopulatedLines));
}

TEST(SettingsWriter, StepIsWrittenAsPrintfFourDotFive) {
    for (const double step : {1.0, -5.0, 0.00001, 10.0, 0.0125, 2.5e-6, 1e20,
                              std::numeric_limits<double>::quiet_NaN()}) {
        Settings s;
        s.stepMhz = step;
        char expected[512];
        std::snprintf(expected, sizeof expected, "%4.5f", step);
        const std::string text = config::FormatSettingsText(s);
        const std::size_t begin = text.find("\r\n") + 2;
        EXPECT_EQ(text.substr(begin, text.find("\r\n", begin) - begin), expected) << step;
    }
}

TEST(SettingsWriter, KeepsEachValueOnItsOwnLine) {
    struct Case {
        const char* name;
        void (*change)(Settings&);
        int line;
        std::string written;
    } cases[] = {
        {"empty path", [](Settings& s) { s.filePath.clear(); }, 11, "..."},
        {"path with a line feed", [](Settings& s) { s.filePath = "/tmp/a\nb.wav"; }, 11, "..."},
        {"path ending in CR", [](Settings& s) { s.filePath = "/tmp/a\r"; }, 11, "/tmp/a\r"},
        {"endpoint with a line feed", [](Settings& s) { s.eventEndpoint = "h:1\r\n5"; }, 21, ""},
        {"address that would be refused", [](Settings& s) { s.receiverAddress = "rx\r\n*RST"; }, 20, ""},
        {"empty address", [](Settings& s) { s.receiverAddress.clear(); }, 20, ""},
    };
    for (const auto& c : cases) {
        Settings s = Populated();
        c.change(s);
        std::vector<std::string> expected = kPopulatedLines;
        expected[static_cast<std::size_t>(c.line - 1)] = c.written;
        EXPECT_EQ(config::FormatSettingsText(s), Lines(expected)) << c.name;
    }
}

TEST(SettingsReader, ReadsBackWhatWasWritten) {
    for (const std::string& lineBreak : {std::string("\r\n"), std::string("\n")}) {
        const LoadedSettings loaded = config::ParseSettingsText(Lines(kPopulatedLines, lineBreak));
        EXPECT_TRUE(loaded.fromFile);
        EXPECT_FALSE(loaded.receiverAddressRefused);
        EXPECT_EQ(loaded.settings, Populated()) << (lineBreak.size() == 1 ? "LF" : "CR LF");
    }
    // A path ending in CR keeps it: only the one CR of the line break is taken off.
    Settings s = Populated();
    s.filePath = "/tmp/a\r";
    EXPECT_EQ(config::ParseSettingsText(config::FormatSettingsText(s)).settings, s);
    // Writing and reading the defaults gives them back, except that "no file" becomes "...".
    Settings defaults;
    defaults.filePath = "...";
    EXPECT_EQ(config::ParseSettingsText(config::FormatSettingsText(Settings{})).settings, defaults);
}

TEST(SettingsReader, MissingLinesReadAsEmpty) {
    // Only the first two lines: frequency and step as read, every other value 0, the path empty.
    Settings twoLines;
    twoLines.frequencyHz = 145000000;
    twoLines.stepMhz = 0.5;
    twoLines.volumePosition = 0;
    twoLines.sourceType = SourceType::None;
    twoLines.mode = RadioMode::NoMode;
    twoLines.waterfallShown = 0;
    twoLines.topPanelShown = 0;
    twoLines.rangePosition = 0;
    twoLines.offsetPosition = 0;
    twoLines.squelchLevelDb = 0;
    EXPECT_EQ(config::ParseSettingsText("145000000\r\n0.5\r\n").settings, twoLines);
    EXPECT_EQ(config::ParseSettingsText("145000000\n0.5").settings, twoLines);

    // An empty file: the same, with the checked lines at their check values.
    Settings empty = twoLines;
    empty.frequencyHz = 100000000;
    empty.stepMhz = 1.0;
    const LoadedSettings fromEmpty = config::ParseSettingsText("");
    EXPECT_TRUE(fromEmpty.fromFile);
    EXPECT_EQ(fromEmpty.settings, empty);

    // A file of 19 lines, from before lines 20 and 21: default address, no event lines.
    std::vector<std::string> nineteen(kPopulatedLines.begin(), kPopulatedLines.begin() + 19);
    Settings expected = Populated();
    expected.receiverAddress = "127.0.0.1";
    expected.eventEndpoint.clear();
    EXPECT_EQ(config::ParseSettingsText(Lines(nineteen)).settings, expected);

    // No final line break: the last line is still read.
    std::string text = Lines(kPopulatedLines);
    text.resize(text.size() - 2);
    EXPECT_EQ(config::ParseSettingsText(text).settings, Populated());
}

TEST(SettingsReader, FrequencyOutsideTheTuningRangeBecomes100MHz) {
    struct Case {
        std::string line;
        int hz;
    } cases[] = {
        {"19999999", 100000000},   {"20000000", 20000000},  {"1800000000", 1800000000},
        {"1800000001", 100000000}, {"-145000000", 100000000}, {"0", 100000000},
        {"99999999999999999999", 100000000}, {"nan", 100000000}, {"145.5e6", 100000000},
        {"  433920000 Hz", 433920000},
    };
    for (const auto& c : cases) EXPECT_EQ(WithLine(1, c.line).frequencyHz, c.hz) << c.line;
}

TEST(SettingsReader, StepIsRoundedToFloatAndChecked) {
    struct Case {
        std::string line;
        double step;
    } cases[] = {
        {"0", 1.0},
        {"-0", 1.0},
        {"-0.000001", 1.0},
        {"0.000009", 1.0},
        {"0.00001", static_cast<double>(0.00001f)},  // the finest step the text shows stays
        {"-5", -5.0},
        {"-5.00000", -5.0},
        {"10", 10.0},
        {"10.00001", 1.0},
        {"-10.00001", 1.0},
        {"0.1", static_cast<double>(0.1f)},
        {"0.0125", static_cast<double>(0.0125f)},
        {"nan", 1.0},
        {"-nan", 1.0},
        {"inf", 1.0},
        {"-INF", 1.0},
        {"1e999", 1.0},
        {"1e-999", 1.0},
        {"1e39", 1.0},  // beyond float's range
        {"garbage", 1.0},
        {"2,5", 2.0},
    };
    for (const auto& c : cases) EXPECT_EQ(WithLine(2, c.line).stepMhz, c.step) << c.line;
}

TEST(SettingsReader, SwitchesAreOnOnlyForExactlyOne) {
    struct Case {
        std::string line;
        bool on;
    } cases[] = {{"1", true}, {" 01", true}, {"1.9", true}, {"2", false}, {"0", false},
                 {"-1", false}, {"", false}, {"yes", false}, {"4294967297", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(WithLine(18, c.line).squelchOn, c.on) << "squelch " << c.line;
        EXPECT_EQ(WithLine(19, c.line).recordingOn, c.on) << "recording " << c.line;
    }
}

TEST(SettingsReader, UncheckedNumbersComeBackAsStoredAndSaturate) {
    EXPECT_EQ(WithLine(3, "99999999999999999999").volumePosition, INT_MAX);
    EXPECT_EQ(WithLine(10, "-99999999999999999999").offsetPosition, INT_MIN);
    EXPECT_EQ(static_cast<int>(WithLine(4, "7").sourceType), 7);
    EXPECT_EQ(static_cast<int>(WithLine(5, "-3").mode), -3);
    EXPECT_EQ(WithLine(17, "-85 dB").squelchLevelDb, -85);
    EXPECT_EQ(WithLine(12, "+4").ppmCorrection, 4);
}

TEST(SettingsReader, RefusesAReceiverAddressThatIsNoAddress) {
    struct Case {
        std::string line;
        std::string address;
        bool refused;
    } cases[] = {
        {"", "127.0.0.1", false},
        {"192.168.1.20", "192.168.1.20", false},
        {"0.0.0.0", "0.0.0.0", false},
        {"255.255.255.255", "255.255.255.255", false},
        {"radio-1.example.org", "radio-1.example.org", false},
        {"ESMD", "ESMD", false},
        {"256.1.1.1", "127.0.0.1", true},
        {"1.2.3", "127.0.0.1", true},
        {"1.2.3.4.5", "127.0.0.1", true},
        {"1..2.3", "127.0.0.1", true},
        {"0001.2.3.4", "127.0.0.1", true},
        {"rx;*RST", "127.0.0.1", true},
        {"rx host", "127.0.0.1", true},
        {" 10.0.0.1", "127.0.0.1", true},
        {"10.0.0.1\r", "127.0.0.1", true},  // a second CR is part of the line
        {"r\xc3\xa4" "dio", "127.0.0.1", true},
        {std::string(254, 'a'), "127.0.0.1", true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = kPopulatedLines;
        lines[19] = c.line;
        const LoadedSettings loaded = config::ParseSettingsText(Lines(lines));
        EXPECT_EQ(loaded.settings.receiverAddress, c.address) << c.line;
        EXPECT_EQ(loaded.receiverAddressRefused, c.refused) << c.line;
        EXPECT_EQ(NS_SOCKET::IsValidReceiverAddress(c.line), !c.refused && !c.line.empty()) << c.line;
        // Nothing else is disturbed by a refused address.
        Settings expected = Populated();
        expected.receiverAddress = c.address;
        EXPECT_EQ(loaded.settings, expected) << c.line;
    }
    EXPECT_TRUE(NS_SOCKET::IsValidReceiverAddress(std::string(253, 'a')));
}

// Arbitrary bytes: never undefined behaviour (the sanitizer build checks), always checked values.
TEST(SettingsReader, BinaryGarbageGivesCheckedValues) {
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<unsigned char>(state >> 16);
    };
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<std::size_t>(round * 7 % 600), '\0');
        for (char& c : text) {
            const unsigned char b = next();
            // Plenty of line breaks, digits and signs, so that every line is reached.
            c = b < 24 ? '\n' : b < 34 ? '\r' : b < 120 ? static_cast<char>('0' + b % 10) : b < 130 ? '-' : static_cast<char>(b);
        }
        const LoadedSettings loaded = config::ParseSettingsText(text);
        const Settings& s = loaded.settings;
        EXPECT_GE(s.frequencyHz, config::kMinTunedFrequencyHz);
        EXPECT_LE(s.frequencyHz, config::kMaxTunedFrequencyHz);
        EXPECT_TRUE(std::isfinite(s.stepMhz));
        EXPECT_GE(std::fabs(s.stepMhz), static_cast<double>(0.00001f));
        EXPECT_LE(std::fabs(s.stepMhz), 10.0);
        EXPECT_TRUE(NS_SOCKET::IsValidReceiverAddress(s.receiverAddress)) << s.receiverAddress;
        EXPECT_EQ(s.filePath.find('\n'), std::string::npos);
        // What was read can be written and read again unchanged.
        const Settings again = config::ParseSettingsText(config::FormatSettingsText(s)).settings;
        Settings expected = s;
        if (expected.filePath.empty()) expected.filePath = "...";
        // The step goes through its five-decimal text.
        char stepText[64];
        std::snprintf(stepText, sizeof stepText, "%.5f", s.stepMhz);
        expected.stepMhz = static_cast<double>(static_cast<float>(std::strtod(stepText, nullptr)));
        EXPECT_EQ(again, expected);
    }
}

TEST(SettingsFile, SavesAndLoadsTheFile) {
    TempDir dir;
    const std::string path = dir.File("settings.mvd");
    ASSERT_TRUE(config::SaveSettingsFile(Populated(), path));
    EXPECT_EQ(ReadBytes(path), Lines(kPopulatedLines));
    const LoadedSettings loaded = config::LoadSettingsFile(path);
    EXPECT_TRUE(loaded.fromFile);
    EXPECT_EQ(loaded.settings, Populated());

    // Saving replaces the whole file.
    ASSERT_TRUE(config::SaveSettingsFile(Settings{}, path));
    EXPECT_EQ(ReadBytes(path), Lines(kDefaultLines));
}

TEST(SettingsFile, WithoutAFileTheDefaultsHold) {
    TempDir dir;
    const LoadedSettings missing = config::LoadSettingsFile(dir.File("settings.mvd"));
    EXPECT_FALSE(missing.fromFile);
    EXPECT_EQ(missing.settings, Settings{});

    // A directory of that name is no settings file either.
    const LoadedSettings directory = config::LoadSettingsFile(dir.path());
    EXPECT_FALSE(directory.fromFile);
    EXPECT_EQ(directory.settings, Settings{});
}

TEST(SettingsFile, AFifoInPlaceOfTheFileDoesNotHang) {
    TempDir dir;
    const std::string path = dir.File("settings.mvd");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    FifoWatchdog watchdog(path);
    const LoadedSettings loaded = config::LoadSettingsFile(path);
    EXPECT_FALSE(config::SaveSettingsFile(Populated(), path));
    EXPECT_FALSE(watchdog.Stop()) << "the load or the save waited on the pipe";
    EXPECT_FALSE(loaded.fromFile);
    EXPECT_EQ(loaded.settings, Settings{});
}

// A file name is bytes: one that is not UTF-8 (here Latin-1) is written and read back unchanged.
TEST(SettingsFile, ThePathKeepsItsBytes) {
    TempDir dir;
    const std::string path = dir.File("settings.mvd");
    Settings s;
    s.filePath = "/data/caf\xE9 \xFF\x80.wav";
    ASSERT_TRUE(config::SaveSettingsFile(s, path));
    EXPECT_NE(ReadBytes(path).find("\r\n/data/caf\xE9 \xFF\x80.wav\r\n"), std::string::npos);
    EXPECT_EQ(config::LoadSettingsFile(path).settings.filePath, s.filePath);
}

TEST(SettingsFile, AFileThatCannotBeCreatedIsNotWritten) {
    TempDir dir;
    const std::string path = dir.File("no-such-dir/settings.mvd");
    EXPECT_FALSE(config::SaveSettingsFile(Populated(), path));
    EXPECT_FALSE(FileExists(path));
}

TEST(SettingsFrequency, TextValueBecomesTruncatedHz) {
    struct Case {
        double mhz;
        int hz;
    } cases[] = {
        {145.125, 145125000},
        {99.5, 99500000},
        {20.0, 20000000},
        {1800.0, 1800000000},
        {32.00006, static_cast<int>(32.00006 * 1000000.0)},  // truncated, as the file always held
        {-0.0000001, 0},
        {3000.0, INT_MAX},
        {-3000.0, INT_MIN},
        {1e300, INT_MAX},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(config::SettingsFrequencyHz(c.mhz), c.hz) << c.mhz;
}
