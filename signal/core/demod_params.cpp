/*
 * Turns a mode and a channel selection into the numbers the front ends start from. MakeDemodParams
 * looks up the mode's bandwidth and symbol rate, has ComputeChannelOffset place the channel within
 * the received band, and marks the result valid only when both succeed. Nothing is kept between
 * calls.
 */
#include "signal/core/demod_params.h"

#include <cmath>
#include <numbers>

namespace {
struct ModeShape {
    double bandwidthHz;
    double symbolRate;
};

// NoMode, STANAG 4285 and ADS-B reach the default, which leaves out untouched.
bool ShapeOf(RadioMode mode, ModeShape& out) {
    switch (mode) {
        case RadioMode::Tetra: out = {28500, 18000}; return true;
        case RadioMode::Mpt1327: out = {14500, 18000}; return true;
        case RadioMode::Dmr:
        case RadioMode::Nxdn96: out = {14000, 18000}; return true;
        case RadioMode::Nxdn48:
        case RadioMode::Dpmr: out = {8000, 18000}; return true;
        case RadioMode::Acars: out = {6000, 8000}; return true;
        case RadioMode::Ais: out = {25000, 8000}; return true;
        case RadioMode::Nfm: out = {14500, 18000}; return true;
        case RadioMode::Wfm: out = {250000, 18000}; return true;
        case RadioMode::Am: out = {6000, 8000}; return true;
        case RadioMode::Pocsag: out = {12000, 18000}; return true;
        default: return false;
    }
}
}  // namespace

bool IsDmrFamily(RadioMode mode) {
    return mode == RadioMode::Dmr || mode == RadioMode::Nxdn48 || mode == RadioMode::Nxdn96 ||
           mode == RadioMode::Dpmr;
}

ChannelOffset ComputeChannelOffset(const ChannelSelection& sel, double sampleRate, bool clampToRange) {
    ChannelOffset r;
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return r;
    double selected = sel.selectedMHz;
    // A NaN selection also fails this range test and is replaced by the middle.
    if (clampToRange && !(selected >= sel.lowMHz && selected <= sel.highMHz))
        selected = (sel.lowMHz + sel.highMHz) / 2.0;
    const double deltaHz = (selected - sel.centreMHz) * 1e6;
    // At 1,024,000 samples per second the limit is 512,000 Hz, and a channel exactly on it is
    // refused.
    if (!std::isfinite(deltaHz) || std::fabs(deltaHz) >= sampleRate / 2.0) return r;
    r.valid = true;
    r.deltaHz = deltaHz;
    r.offsetHz = std::fabs(deltaHz);
    // The sign is reversed so that mixing brings the channel to zero frequency. A channel 12,500
    // Hz above centre at 1,024,000 samples per second gives about -0.0767 rad per sample.
    r.mixerStepRad = -deltaHz * 2.0 * std::numbers::pi / sampleRate;
    r.ncoFrequencyHz = -deltaHz;
    return r;
}

DemodSetup MakeDemodParams(RadioMode mode, const ChannelSelection& sel, double sampleRate) {
    DemodSetup s;
    ModeShape shape{};
    if (!ShapeOf(mode, shape)) return s;
    s.offset = ComputeChannelOffset(sel, sampleRate, IsDmrFamily(mode));
    if (!s.offset.valid) return s;
    s.params.bandwidthHz = shape.bandwidthHz;
    s.params.symbolRate = shape.symbolRate;
    s.params.sampleRate = sampleRate;
    s.params.offsetHz = s.offset.offsetHz;
    // Apart from TETRA this does not depend on the channel: 9,000 for a symbol rate of 18,000 and
    // 4,000 for 8,000.
    s.params.signedOffsetHz = mode == RadioMode::Tetra ? s.offset.deltaHz : shape.symbolRate / 2.0;
    s.valid = true;
    return s;
}
