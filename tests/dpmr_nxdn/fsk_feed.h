#pragma once
// Feeding a four-level FSK decoder the way the program does, and catching what it prints: generated
// ring-3 samples scaled and truncated as the decode thread does it, handed over in ring-3 blocks
// (16,384), in sound-card calls (4,096) or at once.

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "decoders/digivoice/fsk_core.h"
#include "signal/core/block_ring.h"
#include "tests/gen/ambe_frame.h"
#include "tests/gen/fsk4_modulator.h"
#include "tests/support/memory_stream.h"

namespace fsktest {

// The decode thread's scales: x 32768 x 4 for NXDN48, x 16384 for NXDN96 and dPMR.
inline constexpr double kScaleNxdn48 = 131072.0;
inline constexpr double kScaleNxdn96 = 16384.0;
inline constexpr double kScaleDpmr = 16384.0;

inline constexpr int kRing3Block = 16384;
inline constexpr int kSoundCardBlock = 4096;
// Silence behind a stream: the loop keeps the last 36,000 samples for later, and a frame at the
// very end needs its samples beyond them.
inline constexpr int kTailSamples = 60000;

// Ring-3 doubles to the decoder's int32 (truncated toward zero), followed by kTailSamples zeros.
std::vector<std::int32_t> DecoderSamples(const std::vector<double>& ring3, double scale, int tail = kTailSamples);
// The generated stream of dibits as the decoder receives it.
std::vector<std::int32_t> DecoderSamples(const std::vector<std::uint8_t>& dibits, gen::Fsk4Mode mode, double scale,
                                         const gen::Fsk4Impairments& impairments = {}, int tail = kTailSamples);
std::vector<std::int32_t> DecoderSamples(const std::vector<std::uint8_t>& dibits, const gen::Fsk4Options& options,
                                         double scale, int tail = kTailSamples);

enum class Chunking { Ring3Blocks, SoundCardCalls, OneBlock };
const char* ChunkingName(Chunking c);
inline void PrintTo(Chunking c, std::ostream* os) { *os << ChunkingName(c); }
// Hands the samples over: AppendAndProcess per 16,384, FeedAudio per 4,096, or one AppendAndProcess;
// afterEach (when set) runs after every call, as the user interface looks in between.
void Feed(FskDecoderCore& decoder, const std::vector<std::int32_t>& samples, Chunking chunking = Chunking::Ring3Blocks,
          const std::function<void()>& afterEach = {});

// The status texts the user interface would have seen between the calls.
struct SeenTexts {
    std::set<std::string> sync;
    std::set<std::string> voice;
    void Look(const DecoderStatus<SyncVoiceTexts>& status);
};


// Every block left in an audio ring: the first sample of each (the fake voice layer writes the
// synthesis number n into all 160 samples, scaled by 1/128 on the way).
std::vector<float> DrainFirstSamples(CBlockRing& ring);

// A frame as the test voice layer records it.
using RecordedFrame = std::array<std::array<char, 24>, 4>;
// A generated frame in that form.
RecordedFrame ToRecorded(const gen::AmbeFrame& frame);
// "" when the two lists match; otherwise their lengths and, per differing frame, its index and the
// differing bit positions (row:column), so that a failure reads as what went wrong.
std::string FrameDiff(const std::vector<RecordedFrame>& got, const std::vector<RecordedFrame>& want);

// The number of times part occurs in text.
int Count(const std::string& text, const std::string& part);
// The lines of text that contain part.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part);

}  // namespace fsktest
