#pragma once
// One source of the stream agent as a pass sees it: a raw read, the ring-1 blocks that read makes,
// and the raw data the IF recording stores. Opening and closing differ per source and are not here.

#include <cstddef>

#include "signal/sources/sample_conversion.h"

class IBlockSource {
public:
    // How long a read that fails at once (a stick unplugged, no file open) waits, so that a pass
    // that cannot be served does not spin a core.
    static constexpr int kFailedReadSleepMs = 5;

    virtual ~IBlockSource() = default;

    // Reads the next raw block; false when none came this pass (the source may have waited a little).
    virtual bool ReadRaw() = 0;
    // How many ring-1 blocks one raw read makes.
    virtual std::size_t BlockCount() const { return 1; }
    // Converts ring-1 block `index` of the last raw read into out (sources::kBlockValues floats).
    // The table and the DC blocker are the agent's: the means carry over blocks and sources.
    virtual void ToRing(std::size_t index, const sources::CSampleTable& table, sources::CDcBlocker& dc,
                        float* out) = 0;
    // The last raw read as the IF recording stores it.
    virtual const void* RawData() const = 0;
    virtual std::size_t RawBytes() const = 0;
};
