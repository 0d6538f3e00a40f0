#pragma once
// The generated dPMR and NXDN transmissions that the whole-program tests and the benchmarks play:
// long enough for the level tracker to settle from its start values and then carry voice frames
// with good control channels, short enough for a quick file.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/gen/dpmr_signal.h"
#include "tests/gen/fsk4_modulator.h"
#include "tests/gen/nxdn_signal.h"

namespace fsktest {

// About 3.4 s of dPMR: one voice call of 20 payload-frame pairs (talkgroup 1001, source 2002).
inline std::vector<std::uint8_t> DpmrRecordingDibits(int pairs = 20) {
    gen::DpmrStreamBuilder b;
    gen::DpmrCall call;
    call.talkgroup = 1001;
    call.source = 2002;
    call.pairs = pairs;
    b.AddCall(call);
    return b.Dibits();
}

// About 3.2 s of NXDN voice frames at either rate: 40 frames of NXDN48, 80 of NXDN96.
inline std::vector<std::uint8_t> NxdnRecordingDibits(gen::NxdnRate rate, int frames = 0) {
    if (frames <= 0) frames = rate == gen::NxdnRate::Nxdn48 ? 40 : 80;
    gen::NxdnStreamBuilder b(rate);
    b.AddPreamble();
    b.AddFrames(frames, gen::NxdnFrameSpec{});
    return b.Dibits();
}

// The transmissions as 1,024,000 samples/s 16-bit I/Q WAVE files with the channel at the tuned
// frequency; false when the file cannot be written.
inline bool WriteDpmrWave(const std::string& path) {
    gen::Fsk4Options options;
    options.mode = gen::Fsk4Mode::Dpmr;
    return gen::WriteFsk4Wave(path, DpmrRecordingDibits(), options);
}
inline bool WriteNxdnWave(const std::string& path, gen::NxdnRate rate) {
    gen::Fsk4Options options;
    options.mode = gen::NxdnMode(rate);
    return gen::WriteFsk4Wave(path, NxdnRecordingDibits(rate), options);
}

}  // namespace fsktest
