#pragma once
// A main dialog as the demodulation agent sees it: the mode, source, rate and selected channel a
// test sets, and the four rings, which the test fills and reads. Header-only.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "signal/agents/demod_owner.h"
#include "signal/core/block_ring.h"

namespace demodtest {

class FakeDemodOwner : public IDemodAgentOwner {
public:
    std::atomic<RadioMode> mode{RadioMode::Nfm};
    std::atomic<SourceType> source{SourceType::File};
    double rate = 1024000.0;
    // selected, centre, low, high (MHz): the centre channel of a 1.024 MHz band.
    ChannelSelection channel{145.0, 145.0, 144.488, 145.512};
    CBlockRing ring1{kRawIqSlotBytes}, ring2{kTetraBitsSlotBytes}, ring3{kDemodSlotBytes}, ring4{kAudioSlotBytes};

    RadioMode CurrentMode() const override { return mode; }
    SourceType CurrentSource() const override { return source; }
    double WorkingSampleRate() const override { return rate; }
    ChannelSelection SelectedChannel() const override { return channel; }
    CBlockRing& RawRing() override { return ring1; }
    CBlockRing& TetraBitRing() override { return ring2; }
    CBlockRing& DemodRing() override { return ring3; }
    CBlockRing& AudioRing() override { return ring4; }

    // One ring-1 block of floats (I, Q interleaved).
    void PushRaw(const std::vector<float>& block) {
        ASSERT_TRUE(ring1.PushBlock(block.data(), block.size() * sizeof(float), 0));
    }
};

}  // namespace demodtest
