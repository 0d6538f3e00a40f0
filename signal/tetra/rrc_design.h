#pragma once
// The pi/4-DQPSK demodulator's matched filter: a root-raised-cosine (or raised-cosine) FIR designed
// from the shaping values of DemodParams into a CFilterTaps.

#include "signal/core/demod_params.h"
#include "signal/dsp/filter_taps.h"

// Frees the previous taps of `taps`, allocates filterOrder + 1 and designs them: tap i sits at
// t = (i - order/2) / samplesPerSymbol symbols. Returns 1; 0 (taps empty) when the values are
// unusable (order outside 0..1024, samples per symbol or roll-off not positive) or memory runs out.
int rrc_design(const DemodParams& params, CFilterTaps& taps);
