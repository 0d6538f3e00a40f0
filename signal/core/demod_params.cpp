/*
 * Turns a selected channel and a mode's table row into demodulator settings. MakeDemodParams turns
 * away modes without a bandwidth, then relies on ComputeChannelOffset for the distance from the
 * tuned centre. Each early exit leaves valid false, so the caller has to test it before using the
 * numbers.
 */
#include "signal/core/demod_params.h"

#include <cmath>
#include <numbers>

#include "signal/core/mode_table.h"

ChannelOffset ComputeChannelOffset(const ChannelSelection& sel, double sampleRate, bool clampToRange) {
    ChannelOffset r;
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return r;
    double selected = sel.selectedMHz;
    // The negated test also sends a NaN selection to the middle: 400 to 401 MHz gives 400.5.
    if (clampToRange && !(selected >= sel.lowMHz && selected <= sel.highMHz))
        selected = (sel.lowMHz + sel.highMHz) / 2.0;
    const double deltaHz = (selected - sel.centreMHz) * 1e6;
    if (!std::isfinite(deltaHz) || std::fabs(deltaHz) >= sampleRate / 2.0) return r;
    r.valid = true;
    r.deltaHz = deltaHz;
    r.offsetHz = std::fabs(deltaHz);
    // A channel 256 kHz above the centre at 1,024,000 Hz gives -pi/2 per sample, which shifts it
    // down to zero.
    r.mixerStepRad = -deltaHz * 2.0 * std::numbers::pi / sampleRate;
    r.ncoFrequencyHz = -deltaHz;
    return r;
}

DemodSetup MakeDemodParams(RadioMode mode, const ChannelSelection& sel, double sampleRate) {
    DemodSetup s;
    const ModeInfo& shape = GetModeInfo(mode);
    // Modes without a bandwidth (no mode, STANAG 4285, ADS-B) have no such set-up.
    if (!(shape.bandwidthHz > 0.0)) return s;
    s.offset = ComputeChannelOffset(sel, sampleRate, IsDmrFamily(mode));
    if (!s.offset.valid) return s;
    s.params.bandwidthHz = shape.bandwidthHz;
    s.params.symbolRate = shape.symbolRate;
    s.params.sampleRate = sampleRate;
    s.params.offsetHz = s.offset.offsetHz;
    s.params.signedOffsetHz = mode == RadioMode::Tetra ? s.offset.deltaHz : shape.symbolRate / 2.0;
    s.valid = true;
    return s;
}
