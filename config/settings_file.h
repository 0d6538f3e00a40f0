#pragma once
// "settings.mvd": the main dialog's settings, one value per line, each line ending CR LF.
//
//  line  value                                      written as   check when read
//   1    tuned frequency, Hz                        "%d"         outside 20e6..1800e6 -> 100e6
//   2    frequency step, MHz                        "%4.5f"      rounded to float; |x| < 1e-5,
//                                                                 |x| > 10 or not finite -> 1.0
//   3    volume slider position (0..20)             "%d"
//   4    source type (SourceType number)            "%d"
//   5    mode (RadioMode number)                    "%d"
//   6-8  waterfall, list, top panel shown (0/1)     "%d"
//   9    range slider position (0..20)              "%d"
//  10    offset slider position (0..20)             "%d"
//  11    path of the file source                    bytes        "..." written for an empty path
//  12    RTL-SDR frequency correction, ppm          "%d"
//  13    RTL-SDR tuner gain, tenths of a dB         "%d"
//  14    gain slider position (tuner-gain index)    "%d"
//  15-16 audio input / output combo index (-1 none) "%d"
//  17    squelch level, dB                          "%d"
//  18    squelch switch                             0 or 1       on only when exactly 1
//  19    audio recording switch                     0 or 1       on only when exactly 1
//  20    network receiver address                   text         empty -> 127.0.0.1; refused
//                                                                 unless IPv4 or host name
//  21    TETRA event-line endpoint                  text         empty: no event lines
//
// A missing file gives the defaults below; a line missing at the end of the file reads as empty,
// so as 0 for a number and as empty text, and then goes through the checks (so a file of 19
// lines from before lines 20 and 21 still loads). Only lines 1, 2, 18, 19 and 20 are checked: the
// source type, the mode and the slider positions come back as stored, and whoever indexes a table
// or computes with them checks their range.

#include <string>
#include <string_view>

#include "signal/net/receiver_address.h"
#include "signal/core/radio_types.h"

namespace config {

inline constexpr const char* kSettingsFileName = "settings.mvd";

inline constexpr int kMinTunedFrequencyHz = 20000000;
inline constexpr int kMaxTunedFrequencyHz = 1800000000;
inline constexpr int kDefaultTunedFrequencyHz = 100000000;
inline constexpr double kMinStepMhz = 0.00001;  // smaller magnitudes are no step
inline constexpr double kMaxStepMhz = 10.0;
inline constexpr double kDefaultStepMhz = 1.0;
// What line 11 holds for "no file".
inline constexpr std::string_view kNoFilePathText = "...";

struct Settings {
    int frequencyHz = kDefaultTunedFrequencyHz;  // line 1
    double stepMhz = kDefaultStepMhz;            // line 2
    int volumePosition = 10;                     // line 3
    SourceType sourceType = SourceType::RtlSdr;  // line 4, the number as stored
    RadioMode mode = RadioMode::Wfm;             // line 5, the number as stored
    int waterfallShown = 1;                      // line 6
    int listShown = 0;                           // line 7
    int topPanelShown = 1;                       // line 8
    int rangePosition = 10;                      // line 9
    int offsetPosition = 10;                     // line 10
    std::string filePath;                        // line 11, the file name's bytes as they are
    int ppmCorrection = 0;                       // line 12
    int tunerGainTenthsDb = 0;                   // line 13
    int gainPosition = 0;                        // line 14
    int audioInputIndex = 0;                     // line 15
    int audioOutputIndex = 0;                    // line 16
    int squelchLevelDb = -100;                   // line 17
    bool squelchOn = false;                      // line 18
    bool recordingOn = false;                    // line 19
    std::string receiverAddress{NS_SOCKET::kDefaultReceiverAddress};  // line 20
    std::string eventEndpoint;                   // line 21, empty: no event lines

    bool operator==(const Settings&) const = default;
};

struct LoadedSettings {
    Settings settings;
    // False when the file could not be opened: the settings are the defaults.
    bool fromFile = false;
    // Line 20 held something that is neither a dotted IPv4 address nor a host name; the settings
    // carry the default address instead and the caller tells the user (NS_SOCKET::kBadReceiverAddressMessage).
    bool receiverAddressRefused = false;
};

// The settings of a file's text (LF or CR LF line breaks), with the checks applied.
LoadedSettings ParseSettingsText(std::string_view text);

// Reads the settings file at path; the defaults when it cannot be opened or is not a regular file.
LoadedSettings LoadSettingsFile(const std::string& path = kSettingsFileName);

// The file's text: the 21 lines, each ending CR LF. A text value that contains a line feed cannot
// be kept on its line: the path is then written as "...", the event endpoint as empty; a receiver
// address that would be refused on reading is written as empty (the default).
std::string FormatSettingsText(const Settings& settings);

// Replaces the file at path with FormatSettingsText; false, with nothing written, when it cannot
// be created or is not a regular file (a named pipe is refused at once, not waited on).
bool SaveSettingsFile(const Settings& settings, const std::string& path = kSettingsFileName);

// Line 1 from the frequency text's value in MHz: x 1,000,000, truncated toward zero, saturated to
// the range of int; a value that is not finite gives 0 (which reads back as 100 MHz).
int SettingsFrequencyHz(double frequencyMhz);

}  // namespace config
