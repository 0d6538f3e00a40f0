#include "config/freq_list.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "config/number_text.h"
#include "platform/regular_file.h"
#include "platform/text_file.h"

namespace config {

namespace {

constexpr int kFreqPrecision = 5;  // "%.5f"
constexpr std::string_view kGap = "     ";
constexpr std::string_view kNoModePrefix = "NoM";

// Written prefix of each mode, indexed by its RadioMode number.
constexpr std::array<std::string_view, kRadioModeCount> kPrefixByMode = {
    "NoM",  // NoMode
    "AM_",  // Am
    "NFM",  // Nfm
    "WFM",  // Wfm
    "TET",  // Tetra
    "MPT",  // Mpt1327 (reads back as Am)
    "DMR",  // Dmr
    "N48",  // Nxdn48
    "N96",  // Nxdn96
    "DPM",  // Dpmr
    "ACA",  // Acars
    "AIS",  // Ais (reads back as Am)
    "STA",  // Stanag4285 (reads back as Am)
    "POC",  // Pocsag
    "ADS",  // Adsb
};

struct PrefixMode {
    std::string_view prefix;
    RadioMode mode;
};
// The reader's table; a prefix not in it is Am.
constexpr PrefixMode kPrefixModes[] = {
    {"NFM", RadioMode::Nfm},    {"WFM", RadioMode::Wfm},   {"DMR", RadioMode::Dmr},
    {"N48", RadioMode::Nxdn48}, {"N96", RadioMode::Nxdn96}, {"DPM", RadioMode::Dpmr},
    {"TET", RadioMode::Tetra},  {"POC", RadioMode::Pocsag}, {"ACA", RadioMode::Acars},
    {"ADS", RadioMode::Adsb},
};

constexpr std::size_t kMaxFreqListBytes = std::numeric_limits<std::size_t>::max();

}  // namespace

std::string_view FreqListPrefix(RadioMode mode) {
    const auto index = static_cast<std::uint32_t>(static_cast<int>(mode));
    return index < kPrefixByMode.size() ? kPrefixByMode[index] : kNoModePrefix;
}

RadioMode ParseFreqListPrefix(std::string_view prefix) {
    for (const PrefixMode& item : kPrefixModes)
        if (item.prefix == prefix) return item.mode;
    return RadioMode::Am;
}

int FreqListTypeIndex(std::string_view prefix) {
    for (std::size_t i = 0; i < kFreqListTypes.size(); ++i)
        if (kFreqListTypes[i] == prefix) return static_cast<int>(i);
    return 0;
}

std::string MakeFreqListEntry(std::string_view prefixSource, double frequencyMhz, std::string_view description) {
    const std::string frequency = FormatFixed(frequencyMhz, kFreqPrecision);
    std::string entry(prefixSource.substr(0, kFreqPrefixLength));
    entry += kGap;
    entry += frequency;
    entry += kGap;
    // The alignment depends on the printed text, not on the value: 99.999996 prints as
    // "100.00000" and then needs one space, and a frequency below 10 MHz needs three.
    if (frequency.size() < kFreqFieldWidth) entry.append(kFreqFieldWidth - frequency.size(), ' ');
    entry += description;
    return entry;
}

FreqListEntry SplitFreqListEntry(std::string_view entry) {
    FreqListEntry parts;
    parts.prefix = std::string(entry.substr(0, kFreqPrefixLength));
    if (entry.size() > kFreqColumn) parts.frequencyMhz = ParseLeadingDouble(entry.substr(kFreqColumn, kFreqFieldWidth));
    if (entry.size() > kDescriptionColumn) parts.description = std::string(entry.substr(kDescriptionColumn));
    return parts;
}

std::vector<std::string> ParseFreqListText(std::string_view text) {
    std::vector<std::string> entries;
    for (const std::string_view line : platform::SplitLines(text)) entries.emplace_back(line);
    return entries;
}

std::string FormatFreqListText(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) {
        std::string line = entry;
        for (char& c : line)
            if (c == '\n') c = ' ';
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> LoadFreqListFile(const std::string& path) {
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxFreqListBytes);
    if (!text) return {};
    return ParseFreqListText(*text);
}

bool SaveFreqListFile(const std::vector<std::string>& entries, const std::string& path) {
    // Each line already ends CR LF and holds no lone LF, so the helper writes it unchanged.
    return platform::WriteTextFile(path, FormatFreqListText(entries));
}

}  // namespace config
