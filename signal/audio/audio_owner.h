#pragma once
// What the audio thread reads from the main dialog besides the chain's state. Values are read on the
// audio thread while the user-interface thread may change them, so implementations keep them atomic.

#include "signal/core/chain_state.h"

class CBlockRing;
class CMAudio;

class IAudioOwner : public virtual IChainState {
public:
    virtual CBlockRing& AudioRing() = 0;          // ring 4
    virtual CMAudio& AudioOutput() = 0;           // the output object
    virtual int OutputDevice() const = 0;         // PortAudio device number of the chosen output
    virtual bool SquelchOn() const = 0;
    virtual int SquelchThreshold() const = 0;     // dB
    virtual double SquelchLevel() const = 0;      // the spectrum thread's channel level, dB
};
