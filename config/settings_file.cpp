#include "config/settings_file.h"

#include <climits>
#include <cmath>
#include <vector>

#include "config/number_text.h"
#include "signal/net/receiver_address.h"
#include "platform/regular_file.h"
#include "platform/text_file.h"

namespace config {

namespace {

constexpr int kLineCount = 21;
// Lines 1 to 21 of a real file are a few kilobytes at most (a path is at most 4096 bytes); a
// larger file is read only this far.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

constexpr int kStepPrecision = 5;  // "%4.5f"
constexpr int kStepWidth = 4;
constexpr const char* kLineBreak = "\r\n";

// Line 2: rounded to single precision, then a magnitude outside 0.00001..10 is no usable step.
// The bounds are compared in single precision too: 0.00001 itself, the finest step that the
// five-decimal text can show, rounds to a float just below the double 0.00001 and must stay.
double CheckedStep(double step) {
    // Out of float's range the conversion would be undefined; such a step fails the check anyway.
    if (!std::isfinite(step) || std::fabs(step) > kMaxStepMhz * 2) return kDefaultStepMhz;
    const float rounded = static_cast<float>(step);
    const float magnitude = std::fabs(rounded);
    if (magnitude < static_cast<float>(kMinStepMhz) || magnitude > static_cast<float>(kMaxStepMhz))
        return kDefaultStepMhz;
    return static_cast<double>(rounded);
}

bool HasLineFeed(std::string_view text) { return text.find('\n') != std::string_view::npos; }

}  // namespace

LoadedSettings ParseSettingsText(std::string_view text) {
    const std::vector<std::string_view> lines = platform::SplitLines(text);
    const auto line = [&lines](int number) -> std::string_view {
        const auto index = static_cast<std::size_t>(number - 1);
        return index < lines.size() ? lines[index] : std::string_view();
    };
    const auto number = [&line](int n) { return ParseLeadingInt(line(n)); };

    LoadedSettings loaded;
    loaded.fromFile = true;
    Settings& s = loaded.settings;

    s.frequencyHz = number(1);
    if (s.frequencyHz < kMinTunedFrequencyHz || s.frequencyHz > kMaxTunedFrequencyHz)
        s.frequencyHz = kDefaultTunedFrequencyHz;
    s.stepMhz = CheckedStep(ParseLeadingDouble(line(2)));
    s.volumePosition = number(3);
    s.sourceType = static_cast<SourceType>(number(4));
    s.mode = static_cast<RadioMode>(number(5));
    s.waterfallShown = number(6);
    s.listShown = number(7);
    s.topPanelShown = number(8);
    s.rangePosition = number(9);
    s.offsetPosition = number(10);
    s.filePath = std::string(line(11));
    s.ppmCorrection = number(12);
    s.tunerGainTenthsDb = number(13);
    s.gainPosition = number(14);
    s.audioInputIndex = number(15);
    s.audioOutputIndex = number(16);
    s.squelchLevelDb = number(17);
    s.squelchOn = number(18) == 1;
    s.recordingOn = number(19) == 1;

    const std::string_view address = line(20);
    if (address.empty()) {
        s.receiverAddress = std::string(NS_SOCKET::kDefaultReceiverAddress);
    } else if (NS_SOCKET::IsValidReceiverAddress(address)) {
        s.receiverAddress = std::string(address);
    } else {
        s.receiverAddress = std::string(NS_SOCKET::kDefaultReceiverAddress);
        loaded.receiverAddressRefused = true;
    }
    s.eventEndpoint = std::string(line(21));
    return loaded;
}

LoadedSettings LoadSettingsFile(const std::string& path) {
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxSettingsBytes);
    if (!text) return LoadedSettings{};
    return ParseSettingsText(*text);
}

std::string FormatSettingsText(const Settings& s) {
    std::string filePath = s.filePath;
    if (filePath.empty() || HasLineFeed(filePath)) filePath = std::string(kNoFilePathText);
    const std::string address = NS_SOCKET::IsValidReceiverAddress(s.receiverAddress) ? s.receiverAddress : std::string();
    const std::string endpoint = HasLineFeed(s.eventEndpoint) ? std::string() : s.eventEndpoint;

    const std::string lines[kLineCount] = {
        FormatInt(s.frequencyHz),
        FormatFixed(s.stepMhz, kStepPrecision, kStepWidth),
        FormatInt(s.volumePosition),
        FormatInt(static_cast<int>(s.sourceType)),
        FormatInt(static_cast<int>(s.mode)),
        FormatInt(s.waterfallShown),
        FormatInt(s.listShown),
        FormatInt(s.topPanelShown),
        FormatInt(s.rangePosition),
        FormatInt(s.offsetPosition),
        filePath,
        FormatInt(s.ppmCorrection),
        FormatInt(s.tunerGainTenthsDb),
        FormatInt(s.gainPosition),
        FormatInt(s.audioInputIndex),
        FormatInt(s.audioOutputIndex),
        FormatInt(s.squelchLevelDb),
        FormatInt(s.squelchOn ? 1 : 0),
        FormatInt(s.recordingOn ? 1 : 0),
        address,
        endpoint,
    };
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += kLineBreak;
    }
    return text;
}

bool SaveSettingsFile(const Settings& settings, const std::string& path) {
    // The text already carries its CR LF breaks and no lone LF, so the helper writes it unchanged.
    return platform::WriteTextFile(path, FormatSettingsText(settings));
}

int SettingsFrequencyHz(double frequencyMhz) {
    if (!std::isfinite(frequencyMhz)) return 0;
    const double hz = std::trunc(frequencyMhz * 1000000.0);
    if (hz >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (hz <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(hz);
}

}  // namespace config
