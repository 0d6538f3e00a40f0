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
    // 1 when a demodulator was set up (its bits go to bitRing); 0, with none held, when none could be.
    virtual int Setup(const DemodParams& params, CBlockRing& bitRing) = 0;
    virtual void Release() = 0;
    virtual bool IsSetUp() const = 0;
    // count complex samples: I values at i, Q values at q. Does nothing while no demodulator exists.
    virtual void Process(const double* i, const double* q, int count) = 0;
};

// The ADS-B decoder, which runs on the demodulation agent's thread.
class IAdsbBlockDecoder {
public:
    virtual ~IAdsbBlockDecoder() = default;
    // 1 when ready; 0 after releasing what it allocated.
    virtual int Setup() = 0;
    virtual void Release() = 0;
    virtual bool IsSetUp() const = 0;
    // count pairs of raw RTL-SDR byte values 0..255 as doubles, the first of each pair at i and the
    // second at q; returns the descriptions of the block's accepted messages, one line each, or an
    // empty text.
    virtual std::string ProcessBlock(const double* i, const double* q, int count) = 0;
};
