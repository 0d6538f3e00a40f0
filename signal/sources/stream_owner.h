#pragma once
// What the stream agent needs from the main dialog, as the Qt-free signal path sees it. The dialog
// implements these interfaces; tests implement them with recording fakes.
//
// Values read on the agent's own thread (mode, source type, source-open flag, working sample rate)
// may change on the user-interface thread at any time, so implementations keep them atomic.

#include <cstddef>
#include <string>

#include "signal/core/chain_state.h"

class CBlockRing;

// The spectrum thread's input: a copy of every block the agent produced (32,768 float32 values of
// interleaved I/Q). Called on the agent's thread with the agent lock held; the callee takes only its
// own lock, which comes after the agent lock in the lock order.
class ISpectrumInput {
public:
    virtual ~ISpectrumInput() = default;
    virtual void PutSamples(const float* block, std::size_t count) = 0;
};

// The time graph of a loaded file: the preview drawn by LoadWaveFile (user-interface thread) and the
// play position (agent thread). Each call takes the graph's own lock, the innermost of all.
class ITimePreview {
public:
    virtual ~ITimePreview() = default;
    virtual void SetPointCount(int count, bool reset) = 0;
    virtual void SetData(const double* points, int first, int count) = 0;
    virtual void SetYRange(double low, double high) = 0;
    // True once per repaint request of the graph (the request is cleared).
    virtual bool TakeRepaintRequest() = 0;
    virtual void Invalidate() = 0;
    // The play position as a fraction 0..1 of the file.
    virtual void SetPosition(double fraction) = 0;
};

// The file-information texts of the file source panel.
enum class FileInfoField : int {
    Rate = 1086,      // sample rate, or the loading state
    Bits = 1087,      // bits per sample
    Duration = 1088,  // duration in seconds
};

class IStreamAgentOwner : public virtual IChainState {
public:
    // The source-open flag: clear means "no source" and the agent feeds blocks of 1.0.
    virtual bool SourceOpen() const = 0;
    // The file and network sources set the working rate to their own.
    virtual void SetWorkingSampleRate(double hz) = 0;
    // The path field of the file source.
    virtual std::string FilePath() const = 0;
    // The PortAudio device number of the chosen sound-card input.
    virtual int SoundInputDevice() const = 0;
    // The network receiver's address setting (already defaulted when empty).
    virtual std::string ReceiverAddress() const = 0;

    // Ring 1, the agent's output.
    virtual CBlockRing& RawRing() = 0;
    // The spectrum thread while it exists, else null.
    virtual ISpectrumInput* SpectrumInput() = 0;
    virtual ITimePreview& TimePreview() = 0;

    // The tuner-gain table of an opened RTL-SDR: `gains` holds kTunerGainSlots entries (-1 after the
    // last valid one), count the valid ones; the gain slider becomes 0..count-1 at `position`.
    virtual void SetTunerGainTable(const int* gains, int count, int position) = 0;
    // A file-information text.
    virtual void SetFileInfoText(FileInfoField field, const std::string& text) = 0;
    // A message box with an OK button. Never called while the agent lock is held.
    virtual void ShowMessage(const std::string& text) = 0;

    static constexpr int kTunerGainSlots = 100;
};
