#include "tests/e2e/app/nfm_tone_file.h"

#include <cstddef>

#include "signal/core/radio_types.h"
#include "tests/gen/baseband.h"
#include "tests/gen/iq_wave.h"

namespace e2e {

namespace {

constexpr int kTunedHz = 145000000;
constexpr double kFileRate = 1024000.0;
// 32 x 32,768 samples: whole periods of the tone, so the player's rewind joins the file seamlessly.
constexpr std::size_t kFileSamples = 32 * 32768;
constexpr double kDeviationHz = 3000.0;
constexpr double kAmplitude = 0.5;

}  // namespace

bool WriteNfmToneFile(const std::string& path) {
    const gen::IqBuffer iq = gen::FmTone(kFileRate, kFileSamples, 0.0, kNfmToneHz, kDeviationHz, kAmplitude);
    return gen::WriteIqWave(path, gen::ToComplexFloat(iq), static_cast<int>(kFileRate), 16);
}

config::Settings NfmFileSettings(const std::string& wavePath) {
    config::Settings s;
    s.frequencyHz = kTunedHz;
    s.sourceType = SourceType::File;
    s.mode = RadioMode::Nfm;
    s.filePath = wavePath;
    return s;
}

}  // namespace e2e
