#pragma once
// "freqlist.mvd": the frequency list, one entry per line in list order, each line ending CR LF;
// an empty file is an empty list.
//
// An entry is a fixed-column line:
//   columns 0..2   mode prefix (kFreqListTypes, FreqListPrefix)
//   columns 3..7   five spaces
//   column  8..    frequency in MHz, "%.5f"
//   then           five spaces and alignment spaces, so that
//   column  23..   the description starts here (for frequency texts of up to 10 characters,
//                  i.e. up to 9999.99999 MHz).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "signal/core/radio_types.h"

namespace config {

inline constexpr const char* kFreqListFileName = "freqlist.mvd";

inline constexpr std::size_t kFreqPrefixLength = 3;
inline constexpr std::size_t kFreqColumn = 8;
inline constexpr std::size_t kFreqFieldWidth = 10;
inline constexpr std::size_t kDescriptionColumn = 23;
inline constexpr std::string_view kNewEntryDescription = "Description";

// The types offered by the frequency-list Edit dialog, in its order.
inline constexpr std::array<std::string_view, 11> kFreqListTypes = {
    "AM_", "NFM", "WFM", "DMR", "N48", "N96", "DPM", "TET", "POC", "ACA", "ADS"};

// The prefix written for a mode; "NoM" for NoMode and for a number that is no mode.
std::string_view FreqListPrefix(RadioMode mode);

// The mode of a prefix, compared case-sensitively as a whole text: "NFM" Nfm, "WFM" Wfm, "DMR" Dmr,
// "N48" Nxdn48, "N96" Nxdn96, "DPM" Dpmr, "TET" Tetra, "POC" Pocsag, "ACA" Acars, "ADS" Adsb;
// anything else (such as "AM_", "MPT", "AIS", "STA", "NoM", "nfm") is Am.
RadioMode ParseFreqListPrefix(std::string_view prefix);

// The index of prefix in kFreqListTypes; 0 for a prefix not in it.
int FreqListTypeIndex(std::string_view prefix);

// The entry text: the first three characters of prefixSource (fewer if it is shorter), five
// spaces, the frequency "%.5f", five spaces, the alignment spaces, the description.
std::string MakeFreqListEntry(std::string_view prefixSource, double frequencyMhz, std::string_view description);

struct FreqListEntry {
    std::string prefix;       // columns 0..2, fewer when the line is shorter
    double frequencyMhz = 0;  // the ten characters from column 8, read tolerantly; 0 when none
    std::string description;  // from column 23; empty when the line is shorter
};

// An entry read back from its text.
FreqListEntry SplitFreqListEntry(std::string_view entry);

// The entries of a file's text (LF or CR LF line breaks; an empty line is an empty entry).
std::vector<std::string> ParseFreqListText(std::string_view text);

// The file's text: each entry followed by CR LF. A line feed inside an entry would split it into
// two entries, so it is written as a space.
std::string FormatFreqListText(const std::vector<std::string>& entries);

// Reads the list file at path; an empty list when it cannot be opened or is not a regular file.
std::vector<std::string> LoadFreqListFile(const std::string& path = kFreqListFileName);

// Replaces the list file at path; false, with nothing written, when it cannot be created or is not
// a regular file (a named pipe is refused at once, not waited on).
bool SaveFreqListFile(const std::vector<std::string>& entries, const std::string& path = kFreqListFileName);

}  // namespace config
