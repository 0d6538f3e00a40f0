#pragma once
// Turns the data chips of a preamble hit into a message and reports it.

#include <cstdint>

#include "modesdemod/demod_state.h"

namespace plovenix {

// Slices state->chips[16..239] into state->message, drops a repeat of the previous message,
// computes the residue, the address and the status and calls the callback with sampleIndex.
void DecodeFrame(plovenix_state* state, std::int64_t sampleIndex);

}  // namespace plovenix
