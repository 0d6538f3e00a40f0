#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "config/freq_list.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/support/temp_dir.h"

using config::FreqListEntry;
using config::MakeFreqListEntry;
using config::SplitFreqListEntry;

namespace {
std::string Spaces(std::size_t n) { return std::string(n, ' '); }

constexpr RadioMode kAllModes[] = {
    RadioMode::NoMode, RadioMode::Am,    RadioMode::Nfm,   RadioMode::Wfm,        RadioMode::Tetra,
    RadioMode::Mpt1327, RadioMode::Dmr,  RadioMode::Nxdn48, RadioMode::Nxdn96,    RadioMode::Dpmr,
    RadioMode::Acars,  RadioMode::Ais,   RadioMode::Stanag4285, RadioMode::Pocsag, RadioMode::Adsb};
}  // namespace

TEST(FreqListEntry, LaysOutTheColumns) {
    struct Case {
        std::string prefix;
        double mhz;
        std::string description;
        std::string entry;
    } cases[] = {
        {"NFM", 99.5, "Description", "NFM" + Spaces(5) + "99.50000" + Spaces(5) + Spaces(2) + "Description"},
        {"NFM", 145.125, "Description", "NFM" + Spaces(5) + "145.12500" + Spaces(5) + Spaces(1) + "Description"},
        {"ADS", 1090.0, "Description", "ADS" + Spaces(5) + "1090.00000" + Spaces(5) + "Description"},
        {"TET", 20.0, "Net 1", "TET" + Spaces(5) + "20.00000" + Spaces(5) + Spaces(2) + "Net 1"},
        {"WFM", 9999.99999, "", "WFM" + Spaces(5) + "9999.99999" + Spaces(5)},
        // Only the first three characters of the prefix source are taken.
        {"DMR Tier II", 446.00625, "x", "DMR" + Spaces(5) + "446.00625" + Spaces(5) + Spaces(1) + "x"},
        {"AM", 118.1, "Tower", "AM" + Spaces(5) + "118.10000" + Spaces(5) + Spaces(1) + "Tower"},
    };
    for (const auto& c : cases) {
        const std::string entry = MakeFreqListEntry(c.prefix, c.mhz, c.description);
        EXPECT_EQ(entry, c.entry) << c.mhz;
        if (c.prefix.size() >= 3) {
            EXPECT_EQ(entry.substr(8, 1), std::string(1, c.entry[8])) << "frequency at column 8";
            EXPECT_EQ(entry.substr(23), c.description) << "description at column 23";
        }
    }
}

// A value that rounds up into the next decade prints one character longer than its magnitude
// suggests; a value below 10 MHz one shorter. The description stays at column 23 either way.
TEST(FreqListEntry, AlignsOnThePrintedFrequency) {
    struct Case {
        double mhz;
        const char* printed;
    } cases[] = {{99.999996, "100.00000"}, {999.999996, "1000.00000"}, {9.5, "9.50000"}, {0.0, "0.00000"}};
    for (const auto& c : cases) {
        const std::string entry = MakeFreqListEntry("NFM", c.mhz, "Description");
        EXPECT_EQ(entry.substr(8, std::string(c.printed).size()), c.printed);
        EXPECT_EQ(entry.substr(23), "Description") << c.mhz;
        EXPECT_EQ(SplitFreqListEntry(entry).description, "Description") << c.mhz;
    }
    // Beyond ten characters there is no room left: nothing is added, nothing is cut.
    EXPECT_EQ(MakeFreqListEntry("NFM", -12000.0, "D"), "NFM" + Spaces(5) + "-12000.00000" + Spaces(5) + "D");
}

TEST(FreqListEntry, SplitsIntoPrefixFrequencyAndDescription) {
    struct Case {
        std::string entry;
        std::string prefix;
        double mhz;
        std::string description;
    } cases[] = {
        {"NFM     99.50000       Description", "NFM", 99.5, "Description"},
        {"ADS     1090.00000     Dump 1090", "ADS", 1090.0, "Dump 1090"},
        {"", "", 0.0, ""},
        {"NF", "NF", 0.0, ""},
        {"NFM     ", "NFM", 0.0, ""},
        {"NFM     145.5", "NFM", 145.5, ""},
        {"NFM     145.12500      ", "NFM", 145.125, ""},
        {"NFM     abcdefghij     Desc", "NFM", 0.0, "Desc"},
        {"NFM     nan            Desc", "NFM", 0.0, "Desc"},
        {"NFM     1e99999        Desc", "NFM", DBL_MAX, "Desc"},
        // The field is cut after ten characters.
        {"NFM     145.1250099999", "NFM", 145.125009, ""},
        {"NFM     12345678901234567890", "NFM", 1234567890.0, "67890"},
        {"NFM     \x01\xff\x80", "NFM", 0.0, ""},
    };
    for (const auto& c : cases) {
        const FreqListEntry parts = SplitFreqListEntry(c.entry);
        EXPECT_EQ(parts.prefix, c.prefix) << c.entry;
        EXPECT_EQ(parts.frequencyMhz, c.mhz) << c.entry;
        EXPECT_EQ(parts.description, c.description) << c.entry;
    }
}

TEST(FreqListEntry, ReadsBackWhatWasMadeForEveryModeAndFrequency) {
    for (const RadioMode mode : kAllModes) {
        for (int khz = 20000; khz <= 1800000; khz += 12345) {
            const double mhz = khz / 1000.0 + 0.00125;
            const std::string description = "Ch " + std::to_string(khz);
            const std::string entry = MakeFreqListEntry(config::FreqListPrefix(mode), mhz, description);
            const FreqListEntry parts = SplitFreqListEntry(entry);
            EXPECT_EQ(parts.prefix, config::FreqListPrefix(mode));
            char printed[32];
            std::snprintf(printed, sizeof printed, "%.5f", mhz);
            EXPECT_EQ(parts.frequencyMhz, std::strtod(printed, nullptr)) << printed;
            EXPECT_EQ(parts.description, description);
        }
    }
}

TEST(FreqListPrefix, EachModeHasItsPrefixAndReadsBackAsTheTableSays) {
    struct Case {
        RadioMode mode;
        const char* prefix;
        RadioMode readBack;
    } cases[] = {
        {RadioMode::Am, "AM_", RadioMode::Am},         {RadioMode::Nfm, "NFM", RadioMode::Nfm},
        {RadioMode::Wfm, "WFM", RadioMode::Wfm},       {RadioMode::Tetra, "TET", RadioMode::Tetra},
        {RadioMode::Mpt1327, "MPT", RadioMode::Am},    {RadioMode::Dmr, "DMR", RadioMode::Dmr},
        {RadioMode::Nxdn48, "N48", RadioMode::Nxdn48}, {RadioMode::Nxdn96, "N96", RadioMode::Nxdn96},
        {RadioMode::Dpmr, "DPM", RadioMode::Dpmr},     {RadioMode::Acars, "ACA", RadioMode::Acars},
        {RadioMode::Ais, "AIS", RadioMode::Am},        {RadioMode::Stanag4285, "STA", RadioMode::Am},
        {RadioMode::Pocsag, "POC", RadioMode::Pocsag}, {RadioMode::Adsb, "ADS", RadioMode::Adsb},
        {RadioMode::NoMode, "NoM", RadioMode::Am},
        {static_cast<RadioMode>(15), "NoM", RadioMode::Am},
        {static_cast<RadioMode>(-1), "NoM", RadioMode::Am},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config::FreqListPrefix(c.mode), c.prefix) << static_cast<int>(c.mode);
        EXPECT_EQ(config::ParseFreqListPrefix(c.prefix), c.readBack) << c.prefix;
    }
}

TEST(FreqListPrefix, ComparesTheWholeTextCaseSensitively) {
    for (const char* prefix : {"nfm", "Nfm", "NF", "NFM ", " NFM", "", "XYZ", "tet"})
        EXPECT_EQ(config::ParseFreqListPrefix(prefix), RadioMode::Am) << '"' << prefix << '"';
}

TEST(FreqListPrefix, TypeIndexFollowsTheEditDialogList) {
    const char* order[] = {"AM_", "NFM", "WFM", "DMR", "N48", "N96", "DPM", "TET", "POC", "ACA", "ADS"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(config::FreqListTypeIndex(order[i]), i) << order[i];
    for (const char* other : {"MPT", "AIS", "STA", "NoM", "nfm", "", "ADSB"})
        EXPECT_EQ(config::FreqListTypeIndex(other), 0) << other;
}

TEST(FreqListFile, SplitsLinesAndWritesCrLf) {
    struct Case {
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},  // no final line break
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\r\r\n", {"a\r"}},
    };
    for (const auto& c : cases) EXPECT_EQ(config::ParseFreqListText(c.text), c.entries) << c.text;

    EXPECT_EQ(config::FormatFreqListText({}), "");
    EXPECT_EQ(config::FormatFreqListText({"a", "", "b\r"}), "a\r\n\r\nb\r\r\n");
    // A line feed inside an entry would make two entries of it.
    EXPECT_EQ(config::FormatFreqListText({"NFM     99.50000       Two\nlines"}),
              "NFM     99.50000       Two lines\r\n");
}

TEST(FreqListFile, SavesAndLoadsTheList) {
    TempDir dir;
    const std::string path = dir.File("freqlist.mvd");
    const std::vector<std::string> entries = {MakeFreqListEntry("NFM", 99.5, "Description"),
                                              MakeFreqListEntry("ADS", 1090.0, "Dump 1090"), ""};
    ASSERT_TRUE(config::SaveFreqListFile(entries, path));
    EXPECT_EQ(ReadBytes(path), "NFM     99.50000       Description\r\n"
                               "ADS     1090.00000     Dump 1090\r\n"
                               "\r\n");
    EXPECT_EQ(config::LoadFreqListFile(path), entries);

    ASSERT_TRUE(config::SaveFreqListFile({}, path));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_TRUE(config::LoadFreqListFile(path).empty());
}

TEST(FreqListFile, MissingOrUnwritableFileIsAnEmptyListAndNoWrite) {
    TempDir dir;
    EXPECT_TRUE(config::LoadFreqListFile(dir.File("freqlist.mvd")).empty());
    EXPECT_TRUE(config::LoadFreqListFile(dir.path()).empty());
    const std::string unwritable = dir.File("missing/freqlist.mvd");
    EXPECT_FALSE(config::SaveFreqListFile({"x"}, unwritable));
    EXPECT_FALSE(FileExists(unwritable));
}

TEST(FreqListFile, ANamedPipeAsTheFileIsNeitherReadNorWrittenAndNotWaitedOn) {
    TempDir dir;
    const std::string fifo = dir.File("freqlist.mvd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWatchdog watchdog(fifo);
    EXPECT_TRUE(config::LoadFreqListFile(fifo).empty());
    EXPECT_FALSE(config::SaveFreqListFile({"NFM     145.12500     Description"}, fifo));
    EXPECT_FALSE(watchdog.Stop()) << "the list waited on the pipe";
}
