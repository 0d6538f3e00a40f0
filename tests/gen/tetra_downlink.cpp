/*
 * Builds the generated cell recording, from call-control bits to a noisy I/Q WAVE file. Signalling
 * blocks pass through the LLC and MAC builders into a cell configuration, which is then turned
 * into downlink bits, modulated and written. The speech functions depend only on their arguments,
 * so a test can recompute what a slot carried without stored state.
 */
#include "tests/gen/tetra_downlink.h"

#include "tests/gen/tetra_modulator.h"
#include "tests/gen/tetra_speech_coder.h"
#include "tests/gen/tetra_upper.h"

namespace gen {
namespace {

constexpr int kSchfBits = 268;
// The modulator configuration below keeps its default rates, so this and kSymbolRate must equal
// those defaults; otherwise noise level and file rate would not match the samples.
constexpr int kSampleRate = 1024000;
constexpr double kSymbolRate = 18000.0;
constexpr double kEbN0Db = 30.0;
// 72 slots per multiframe (18 frames of 4 timeslots): three multiframes and four more slots.
constexpr int kSlots = 72 * 3 + 16;
// Frames 1..17 of a multiframe carry traffic; frame 18 is the control frame.
constexpr unsigned kTrafficFramesPerMultiframe = 17;
constexpr int kSpeechFrameBits = kTetraSpeechFrameWords - 1;
constexpr int kSpeechBurstBits = 432;

}  // namespace

TetraBits TetraSchfResource(const TetraBits& tlSdu, unsigned ssi, unsigned usageMarker) {
    TetraGenMacResource r;
    r.addressType = 6;
    r.ssi = ssi;
    r.usageMarker = usageMarker;
    // With no optional MAC element set, 53 header bits (49 MAC, 4 LLC) precede the TL-SDU, so at
    // most 215 of its bits fit the block.
    return TetraFillBlock(BuildMacResource(r, LlcBlUdata(tlSdu)), kSchfBits);
}

TetraBits TetraGroupCallSetup(unsigned callId, unsigned group, unsigned callingSsi) {
    TetraGenDSetup s;
    s.callId = callId;
    s.tempAddress = group;
    s.calling = TetraGenParty{1, callingSsi, 0};
    return BuildDSetup(s);
}

TetraCellConfig TetraRecordingCell(std::vector<std::pair<TetraTime, TetraBits>> signalling) {
    TetraCellConfig cell;
    cell.id = {262, 1, 1};
    cell.sysinfo.mainCarrier = 1000;
    cell.sysinfo.frequencyBand = 4;
    cell.nullFiller = true;
    cell.signalling = std::move(signalling);
    return cell;
}

bool TetraWriteDownlinkWave(const std::string& path, const TetraCellConfig& cell) {
    const TetraBits tx = TetraBuildDownlink(cell, {1, 1, 1}, kSlots);
    TetraModulatorConfig cfg;
    cfg.noiseRms = TetraNoiseRmsForEbN0(cfg.amplitude, kEbN0Db, static_cast<double>(kSampleRate), kSymbolRate);
    return TetraWriteIqWave(path, TetraModulate(tx, cfg), kSampleRate, 16);
}

void TetraTestSpeechFrame(unsigned usageMarker, unsigned k, std::int16_t frame[kTetraSpeechFrameWords]) {
    // The marker sits above bit 24 of the seed, so seeds stay distinct while k is below 2^24:
    // marker 5, frame 3 gives 0x5e9c05000003.
    const TetraBits bits = TetraPatternBits(kSpeechFrameBits, 0x5e9c00000000ull + (std::uint64_t{usageMarker} << 24) + k);
    frame[0] = 0;
    for (int i = 0; i < kSpeechFrameBits; ++i) frame[i + 1] = bits[static_cast<std::size_t>(i)];
}

unsigned TetraTrafficBurstsBefore(const TetraTime& t) {
    // Frame 18 adds no burst: multiframe 1 frame 18 and multiframe 2 frame 1 both give 17, and
    // multiframe 2 frame 3 gives 19. Frame and multiframe must be at least 1, since the
    // subtractions are unsigned.
    const unsigned frames = t.fn <= kTrafficFramesPerMultiframe ? t.fn - 1 : kTrafficFramesPerMultiframe;
    return (t.mn - 1) * kTrafficFramesPerMultiframe + frames;
}

TetraBits TetraSpeechBurstBits(unsigned usageMarker, unsigned burst) {
    std::int16_t frames[2][kTetraSpeechFrameWords];
    TetraTestSpeechFrame(usageMarker, 2 * burst, frames[0]);
    TetraTestSpeechFrame(usageMarker, 2 * burst + 1, frames[1]);
    std::uint8_t bits[kSpeechBurstBits];
    TetraEncodeSpeechBurst(frames, bits);
    return TetraBits(bits, bits + kSpeechBurstBits);
}

TetraBits TetraSpeechTrafficBits(const TetraTime& time, unsigned usageMarker) {
    return TetraSpeechBurstBits(usageMarker, TetraTrafficBurstsBefore(time));
}

}  // namespace gen
