#pragma once
// Where the lower MAC hands its results: the speech path (traffic blocks), the upper MAC (every
// block, as a primitive) and the decoder log. Each is optional; absent, the result is dropped.

#include <cstdint>

#include "decoders/tetra/tetra_types.h"

// Full-slot blocks while the downlink usage marker is not 0.
class ITetraSpeechPath {
public:
    virtual ~ITetraSpeechPath() = default;
    // bits: the 432 descrambled type-5 bits, still interleaved and punctured, one per byte.
    virtual void TrafficBlock(const std::uint8_t* bits, int count, int usageMarker) = 0;
};

// Every decoded block, after the speech hand-off of the same block.
class ITetraUpperMac {
public:
    virtual ~ITetraUpperMac() = default;
    // Takes ownership of prim and frees it (talloc_free) when done. mac is the decoder's MAC state;
    // the upper MAC may update it (the usage marker of the AACH, the broadcast contents).
    virtual void Primitive(tetra_tmvsap_prim* prim, tetra_mac_state* mac) = 0;
};

// The decoder log's text pieces, in order.
class ITetraLog {
public:
    virtual ~ITetraLog() = default;
    virtual void Write(const char* text) = 0;
};
