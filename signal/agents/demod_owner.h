#pragma once
// What the demodulation agent reads from the main dialog, and the decoders and demodulators that
// other pieces of the system plug into it.

#include <string>

#include "signal/core/chain_state.h"
#include "signal/core/demod_params.h"
#include "signal/core/radio_types.h"

class CBlockRing;

class IDemodAgentOwner : public virtual IChainState {
public:
    // The channel selected in the spectrum graph, the tuned centre and the graph's full range (MHz).
    virtual ChannelSelection SelectedChannel() const = 0;
    virtual CBlockRing& RawRing() = 0;       // ring 1
    virtual CBlockRing& TetraBitRing() = 0;  // ring 2
    virtual CBlockRing& DemodRing() = 0;     // ring 3
    virtual CBlockRing& AudioRing() = 0;     // ring 4
};

// The TETRA demodulator holder: builds the pi/4-DQPSK demodulator from the TETRA parameters and
// feeds it each raw block.
class ITetraDemodHolder {
public:
    virtual ~ITetraDemodHolder() = default;
    // 1 when a demodulator was created (its bits go to bitRing); 0 when none could be.
    virtual int Create(const DemodParams& params, CBlockRing& bitRing) = 0;
    virtual void Release() = 0;
    // Interleaved I/Q doubles (count values). Does nothing while no demodulator exists.
    virtual void Process(const double* values, int count) = 0;
};

// The ADS-B decoder, which runs on the demodulation agent's thread.
class IAdsbBlockDecoder {
public:
    virtual ~IAdsbBlockDecoder() = default;
    virtual void Setup() = 0;
    virtual void Release() = 0;
    virtual bool IsSetUp() const = 0;
    // Raw RTL-SDR byte values 0..255 as doubles (count values); returns the descriptions of the
    // block's accepted messages, one line each, or an empty text.
    virtual std::string ProcessBlock(const double* values, int count) = 0;
};
