#pragma once
// A link-seam stand-in for mbelib 1.x: our own definitions of the five C functions the adapter
// calls. They record each call and return what the test scripted, so the adapter's call order,
// its error-count plumbing, its text bound and its handling of the parameter sets can be checked
// where no mbelib is installed.

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "decoders/digivoice/voice/mbelib_api.h"

namespace fakembe {

using Frame = std::array<std::array<char, 24>, 4>;
using Bits = std::array<char, 49>;
using SetPointers = std::array<mbe_parms*, 3>;

struct State {
    // Scripted behaviour.
    int c0Errors = 0;                  // returned by mbe_eccAmbe3600x2450C0
    int dataErrors = 0;                // returned by mbe_eccAmbe3600x2450Data
    int c0FlipColumn = 5;              // the C0 "correction" flips row 0 at this column
    int demodulateFlipColumn = 7;      // the "descrambling" flips row 1 at this column
    Bits dataBits{};                   // written by mbe_eccAmbe3600x2450Data
    std::string text = "==E";          // written by mbe_processAmbe2450Dataf
    bool textNul = true;               // false: the text is written without its NUL
    float sample = 0.25f;              // every output sample
    bool scribbleBits = true;          // synthesis overwrites its ambe_d afterwards

    // Records.
    std::vector<std::string> calls;    // "C0", "demodulate", "data", "process", "init"
    std::vector<Frame> c0Frames, demodulateFrames, dataFrames;  // as each call found them
    std::vector<SetPointers> initSets, processSets;
    std::vector<int> errs, errs2, qualities;
    std::vector<Bits> processBits;     // ambe_d as synthesis found it

    // Concurrency: how many calls were inside the fake at once, at most.
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    int yieldsPerCall = 0;             // widens each call so that overlaps would show
};

State& Fake();
void ResetFake();

}  // namespace fakembe
