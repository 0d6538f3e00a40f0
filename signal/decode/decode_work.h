#pragma once
// What each decode work type feeds: the kind of pass, the entry of a DecoderSet it calls and the
// scaling of the ring values for that decoder. The decode thread runs its passes from this table,
// and the demodulation agent finds in it the decoder that the sound card feeds directly. Which ring
// a mode's decoder reads, and how many values per block, is in the mode table.

#include "signal/core/radio_types.h"
#include "signal/decode/decoder_inputs.h"

// What one pass of a work type does.
enum class DecodeFeed {
    Nothing,      // Idle: nothing is popped
    TetraBits,    // ring-2 bits to burst synchronisation in calls of 64 bits
    Samples,      // ring-3 doubles, scaled, to an ISampleInput (MPT-1327, paging)
    FskSamples,   // ring-3 doubles, scaled and truncated to int32, to an IFskSampleInput (DMR family)
    AcarsChunks,  // ring-3 doubles, scaled, to the ACARS channel in chunks of 1,024
    Placeholder,  // the STANAG 4285 placeholder's simulated output; no ring
};

// The NXDN decoder's frame search that starting a work type selects.
enum class NxdnSearch { Unchanged, Nxdn48, Nxdn96 };

struct DecodeWorkInfo {
    DecodeWorkType work;
    DecodeFeed feed;
    double scale;                        // ring-3 value -> decoder input
    ISampleInput* DecoderSet::*samples;  // the decoder of a Samples work type, else null
    IFskSampleInput* DecoderSet::*fsk;   // the decoder of a FskSamples work type, else null
    NxdnSearch nxdn;
};

// The row of a work type; the Idle row for a value outside the enumeration.
const DecodeWorkInfo& GetDecodeWorkInfo(DecodeWorkType work);
