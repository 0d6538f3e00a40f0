#include "signal/tetra/pi4_demodulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "signal/core/block_ring.h"
#include "signal/dsp/int32_sample.h"
#include "signal/dsp/mixer.h"
#include "signal/tetra/rrc_design.h"

namespace NS_HF_DSP {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kCollectorCapacity = kPi4BlockSamples + kPi4InputSamples;  // fewer than a block held, plus one input
constexpr int kShapingTaps = 49;
constexpr int kMaxDecimated = kPi4BlockSamples + 1;                            // c = 1
constexpr int kMaxShaped = 2 * (kPi4BlockSamples - (kShapingTaps - 1));        // c = 1: two filter blocks
constexpr int kMaxDibits = kMaxShaped / 6 + 16;                                // S >= 6
constexpr int kCicStages = 3;
constexpr double kRestartKp = 0.5, kRestartKi = 0.01, kContinueKp = 0.2, kContinueKi = 0.004;
constexpr double kRestartErrorLimit = 8.0, kContinueErrorLimit = 4.0, kContinueIntegratorLimit = 1.0;
constexpr double kRestartTau = 5.0;
constexpr double kCarrierKp = 0.5, kCarrierKi = 0.005;
constexpr double kPowerSmoothingBase = 0.7, kPowerSmoothingSymbols = 122.88;
constexpr int kRingWaitMs = 10;
// The CIC output is divided by this times (2c)^3.
constexpr double kCicDivisorFactor = 1.0;

// An input value as the 32-bit integer the chain works on, held as a double.
double InputValue(double v) { return static_cast<double>(TruncToInt32(v * kPi4InputScale)); }

// A sample position's whole part as an index, limited so that the conversion is defined.
int Floor(double t) { return static_cast<int>(std::floor(std::clamp(t, -1e9, 1e9))); }

double Lerp(const std::vector<double>& x, int j0, int j1, double frac) { return x[j0] + (x[j1] - x[j0]) * frac; }

}  // namespace

CPi4Demodulator::~CPi4Demodulator() { Release(); }

bool CPi4Demodulator::IsSetUp() const { return shapingTaps_.count > 0 && channelTaps_.count > 0; }

int CPi4Demodulator::Setup(const DemodParams& params) {
    Release();
    fs_ = params.sampleRate;
    shaping_ = std::isfinite(params.rootRaisedCosine) ? static_cast<int>(std::clamp(params.rootRaisedCosine, -1e6, 1e6)) : 0;
    rate_ = params.symbolRate;
    f0_ = std::isfinite(params.signedOffsetHz) ? params.signedOffsetHz : 0.0;
    // The decimator needs at least 6 input samples per symbol (c >= 1).
    if (!(fs_ > 0.0) || !(rate_ > 0.0) || !std::isfinite(fs_) || !std::isfinite(rate_) ||
        fs_ / rate_ < kPi4MinSamplesPerSymbol) {
        Release();
        return 0;
    }
    if (channelTaps_.Design(params) != 1 || rrc_design(params, shapingTaps_) != 1 || !IsSetUp() ||
        shapingTaps_.count != kShapingTaps) {
        Release();
        return 0;
    }
    // Every array holds what the lowest allowed rate produces (c = 1), so a restart never needs more.
    pendingI_.assign(kPi4InputSamples, 0.0);
    pendingQ_.assign(kPi4InputSamples, 0.0);
    collectI_.assign(kCollectorCapacity, 0.0);
    collectQ_.assign(kCollectorCapacity, 0.0);
    blockI_.assign(kPi4BlockSamples, 0.0);
    blockQ_.assign(kPi4BlockSamples, 0.0);
    filteredI_.assign(kPi4BlockSamples, 0.0);
    filteredQ_.assign(kPi4BlockSamples, 0.0);
    mixedI_.assign(kPi4BlockSamples, 0.0);
    mixedQ_.assign(kPi4BlockSamples, 0.0);
    decI_.assign(kMaxDecimated, 0.0);
    decQ_.assign(kMaxDecimated, 0.0);
    shapedI_.assign(kMaxShaped, 0.0);
    shapedQ_.assign(kMaxShaped, 0.0);
    power_k_.assign(kMaxShaped, 0.0);
    dibits_.assign(kMaxDibits, 0);
    bitBlock_.assign(kTetraBitsSlotBytes, 0);
    if (channelI_.Create(kPi4ChannelFftLength, kFirTaps, channelTaps_.taps) != kFftFilterOk ||
        channelQ_.Create(kPi4ChannelFftLength, kFirTaps, channelTaps_.taps) != kFftFilterOk) {
        Release();
        return 0;
    }
    if (!SetSymbolRate()) return 0;
    restarted_ = false;
    Reset();
    bitFill_ = 0;
    return 1;
}

void CPi4Demodulator::Reset() {
    pending_ = 0;
    fillI_ = fillQ_ = 0;
    shiftCount_ = 0;
    t0_ = th_ = tL_ = 0.0;
    lateIndex_ = 0;
    prevM_ = 0;
    prevTl_ = 0.0;
    m_ = 0;
    channelI_.Reset();
    channelQ_.Reset();
    shapingI_.Reset();
    shapingQ_.Reset();
    bitFill_ = 0;
}

void CPi4Demodulator::Release() {
    shapingTaps_.Release();
    channelTaps_.Release();
    channelI_.Free();
    channelQ_.Free();
    shapingI_.Free();
    shapingQ_.Free();
    for (auto* v : {&pendingI_, &pendingQ_, &collectI_, &collectQ_, &blockI_, &blockQ_, &filteredI_, &filteredQ_,
                    &mixedI_, &mixedQ_, &decI_, &decQ_, &shapedI_, &shapedQ_, &power_k_}) {
        v->clear();
        v->shrink_to_fit();
    }
    dibits_.clear();
    dibits_.shrink_to_fit();
    bitBlock_.clear();
    bitBlock_.shrink_to_fit();
    pending_ = 0;
    fillI_ = fillQ_ = 0;
    restarted_ = false;
}

void CPi4Demodulator::PutSamples(const double* i, const double* q, int count) {
    if (!i || !q || count <= 0 || pendingI_.empty()) {
        pending_ = 0;
        return;
    }
    const int n = std::min(count, kPi4InputSamples);
    for (int j = 0; j < n; ++j) {
        pendingI_[static_cast<std::size_t>(j)] = InputValue(i[j]);
        pendingQ_[static_cast<std::size_t>(j)] = InputValue(q[j]);
    }
    pending_ = n;
}

void CPi4Demodulator::SetParameters(int emitEnable, double symbolRate, double correctionHz) {
    emitEnable_ = emitEnable;
    if (symbolRate > 0.0 && std::isfinite(symbolRate)) rate_ = symbolRate;
    if (std::isfinite(correctionHz)) correction_ = correctionHz;
}

// The change is a difference of two octants from 0 to 7, so each rotation has two forms 8 apart.
// Going from octant 7 to 0 gives -7, the same turn as +1, and both yield dibit 0. Even changes are
// no valid pi/4-DQPSK step and give -1.
int CPi4Demodulator::PhaseStepToDibit(int change) {
    switch (change) {
        case 1:
        case -7: return 0;
        case 3:
        case -5: return 1;
        case -3:
        case 5: return 3;
        case -1:
        case 7: return 2;
        default: return -1;
    }
}

int CPi4Demodulator::Process() {
    if (!IsSetUp() || !channelI_.IsCreated() || !shapingI_.IsCreated()) return 1;
    // Block collection: both branches take the same pending samples.
    auto collect = [&](std::vector<double>& col, int& fill, const std::vector<double>& pend) {
        if (fill < kPi4BlockSamples) {
            std::memcpy(col.data() + fill, pend.data(), static_cast<std::size_t>(pending_) * sizeof(double));
            fill += pending_;
        }
    };
    collect(collectI_, fillI_, pendingI_);
    collect(collectQ_, fillQ_, pendingQ_);
    pending_ = 0;  // taken: a second Process without new samples appends nothing
    if (fillI_ < kPi4BlockSamples || fillQ_ < kPi4BlockSamples) return 1;
    auto take = [&](std::vector<double>& col, int& fill, std::vector<double>& block) {
        std::memcpy(block.data(), col.data(), kPi4BlockSamples * sizeof(double));
        const int rest = fill - kPi4BlockSamples;
        std::memmove(col.data(), col.data() + kPi4BlockSamples, static_cast<std::size_t>(rest) * sizeof(double));
        std::fill(col.begin() + rest, col.begin() + kPi4BlockSamples, 0.0);
        fill = rest;
    };
    take(collectI_, fillI_, blockI_);
    take(collectQ_, fillQ_, blockQ_);

    int a = 0, aq = 0;
    channelI_.Process(blockI_.data(), kPi4BlockSamples, filteredI_.data(), a);
    channelQ_.Process(blockQ_.data(), kPi4BlockSamples, filteredQ_.data(), aq);
    filtered_ = std::min(a, aq);
    if (filtered_ <= 0) return 1;

    sIn_ = fs_ / rate_;
    const double symbolsPerBlock = filtered_ / sIn_;
    if (!restarted_ || rate_ != rateAtRestart_ || correction_ != correctionAtRestart_) {
        smoothing_ = std::pow(kPowerSmoothingBase, symbolsPerBlock / kPowerSmoothingSymbols);
        mixFrequency_ = f0_ + correction_;
        if (!Restart()) return 1;
        RunBlock(true);
    } else {
        RunBlock(false);
    }
    return 1;
}

int CPi4Demodulator::SetSymbolRate() {
    rateAtRestart_ = rate_;
    correctionAtRestart_ = correction_;
    sIn_ = fs_ / rate_;
    if (sIn_ < kPi4MinSamplesPerSymbol) {
        Release();
        return 0;
    }
    c_ = static_cast<int>(std::floor(sIn_ / kPi4MinSamplesPerSymbol));
    s_ = sIn_ / c_;
    cicNorm_ = std::pow(2.0 * c_, kCicStages);
    kp_ = kRestartKp;
    ki_ = kRestartKi;
    if (shapingI_.Create(kPi4BlockSamples / c_, kShapingTaps, shapingTaps_.taps) != kFftFilterOk ||
        shapingQ_.Create(kPi4BlockSamples / c_, kShapingTaps, shapingTaps_.taps) != kFftFilterOk) {
        Release();
        return 0;
    }
    return 1;
}

// SetSymbolRate comes first because it can fail and free the arrays, and because it records the
// rate and correction that Process compares against.
int CPi4Demodulator::Restart() {
    if (!SetSymbolRate()) return 0;
    Reset();
    // The combs restart from zero history; the integrators restart with them, or the first combed
    // outputs would carry the old sums' difference for many blocks.
    std::memset(integrator_, 0, sizeof(integrator_));
    std::memset(comb_, 0, sizeof(comb_));
    symbolCounter_ = 1;
    restarted_ = true;
    ++restarts_;
    return 1;
}

void CPi4Demodulator::Decimate(bool restart) {
    const int a = filtered_;
    int first = restart ? 0 : c_ - 1 - samplesAfterKept_;
    if (first < 0) first = 0;
    int lastKept = -1;
    int count = 0;
    for (int b = 0; b < 2; ++b) {
        const std::vector<double>& x = b == 0 ? mixedI_ : mixedQ_;
        std::vector<double>& out = b == 0 ? decI_ : decQ_;
        std::uint64_t* y = integrator_[b];
        count = 0;
        for (int i = 0; i < a; ++i) {
            y[0] += static_cast<std::uint64_t>(static_cast<std::int64_t>(x[static_cast<std::size_t>(i)]));
            y[1] += y[0];
            y[2] += y[1];
            if (i != first + count * c_) continue;
            std::uint64_t v = y[2];
            for (int s = 0; s < kCicStages; ++s) {
                std::uint64_t* h = comb_[b][s];
                const std::uint64_t z = v - h[1];
                h[1] = h[0];
                h[0] = v;
                v = z;
            }
            const bool startup = restart && count < 2;
            out[static_cast<std::size_t>(count)] =
                startup ? 0.0 : static_cast<double>(static_cast<std::int64_t>(v)) / (kCicDivisorFactor * cicNorm_);
            lastKept = i;
            ++count;
        }
    }
    decimated_ = count;
    samplesAfterKept_ = lastKept >= 0 ? a - 1 - lastKept : samplesAfterKept_ + a;
}

void CPi4Demodulator::RunBlock(bool restart) {
    restartBlock_ = restart;
    const int a = filtered_;
    // 1. Mixer: multiply by exp(-j 2 pi f i / Fs) to move the channel to 0 Hz. A restart block's
    //    first sample has phase 0; a continued block goes on one step after the previous block's last.
    const double step = NormaliseMixerStep(-kTwoPi * mixFrequency_ / fs_);
    if (restart) mixPhase_ = -step;
    MixPhaseAccumulator(filteredI_.data(), filteredQ_.data(), a, step, mixPhase_, mixedI_.data(), mixedQ_.data());

    // 2. CIC decimator.
    Decimate(restart);

    // 3. Matched filter.
    int m = 0;
    if (shaping_) {
        int mq = 0;
        shapingI_.Process(decI_.data(), decimated_, shapedI_.data(), m);
        shapingQ_.Process(decQ_.data(), decimated_, shapedQ_.data(), mq);
        m = std::min(m, mq);
    } else {
        m = decimated_;
        std::copy_n(decI_.begin(), m, shapedI_.begin());
        std::copy_n(decQ_.begin(), m, shapedQ_.begin());
    }
    m_ = m;

    // 4. Power.
    double mean = 0.0;
    for (int k = 0; k < m; ++k) {
        const double p = shapedI_[static_cast<std::size_t>(k)] * shapedI_[static_cast<std::size_t>(k)] +
                         shapedQ_[static_cast<std::size_t>(k)] * shapedQ_[static_cast<std::size_t>(k)];
        power_k_[static_cast<std::size_t>(k)] = p;
        mean += p;
    }
    if (m > 0) mean /= m;
    if (restart) power_ = mean;

    // 5. Positions.
    if (restart) {
        tau_ = kRestartTau;
    } else {
        tau_ = prevTl_ - prevM_;
        shiftCount_ = 0;
        kp_ = kContinueKp;
        ki_ = kContinueKi;
    }
    t0_ = tau_;
    th_ = tau_ + s_ / 2.0;
    tL_ = tau_ + s_;
    lateIndex_ = std::max(1, Floor(tL_));
    dibitCount_ = 0;

    // 6. Symbol loop. Each symbol moves the positions forward by about S; the count is bounded by the
    //    dibit room, so no timing input can hold the loop.
    const double limit = restart ? kRestartErrorLimit : kContinueErrorLimit;
    int handled = 0;
    if (m >= 2) {
        while (lateIndex_ <= m && handled < kMaxDibits - 2) {
            const int j0 = std::clamp(Floor(t0_), 1, m - 1);
            const int jh = std::clamp(Floor(th_), 1, m - 1);
            const int jl = std::clamp(lateIndex_, 1, m);
            const double i0 = Lerp(shapedI_, j0 - 1, j0, t0_ - j0), q0 = Lerp(shapedQ_, j0 - 1, j0, t0_ - j0);
            const double ih = Lerp(shapedI_, jh - 1, jh, th_ - jh), qh = Lerp(shapedQ_, jh - 1, jh, th_ - jh);
            const int jl1 = std::min(jl, m - 1);
            const double il = Lerp(shapedI_, jl - 1, jl1, tL_ - jl), ql = Lerp(shapedQ_, jl - 1, jl1, tL_ - jl);
            if (power_ != 0.0) {
                timingError_ = std::clamp(((il - i0) * ih + (ql - q0) * qh) / power_, -limit, limit);
            } else if (!restart) {
                timingError_ = 0.0;
            }
            timingIntegrator_ += ki_ * timingError_;
            if (!restart) timingIntegrator_ = std::clamp(timingIntegrator_, -kContinueIntegratorLimit, kContinueIntegratorLimit);
            const double y = kp_ * timingError_ + timingIntegrator_;
            double f = tau_ - y;
            if (std::isfinite(f)) {
                // Whole symbols of correction move the symbol grid; tau keeps the fraction.
                // (the count of S steps that brings |F| down to at most S, as stepping one by one would)
                if (std::fabs(f) > s_) {
                    const int steps = static_cast<int>(std::clamp(std::ceil(std::fabs(f) / s_) - 1.0, 0.0, 1e6));
                    shiftCount_ += f > 0.0 ? steps : -steps;
                    f -= (f > 0.0 ? steps : -steps) * s_;
                }
                tau_ = f;
            }
            SymbolStep(i0, q0);
            ++handled;
            t0_ = (handled + shiftCount_) * s_ + tau_;
            th_ = t0_ + s_ / 2.0;
            tL_ = t0_ + s_;
            lateIndex_ = std::max(1, Floor(tL_));
            ++symbolCounter_;
        }
        // 7. The last symbol of the block, at its early position only.
        const int g = Floor(t0_);
        const int j1 = std::clamp(g, 0, m - 1);
        const int j0 = std::clamp(g - 1, 0, m - 1);
        SymbolStep(Lerp(shapedI_, j0, j1, t0_ - g), Lerp(shapedQ_, j0, j1, t0_ - g));
        ++symbolCounter_;
    }
    if (!restart) power_ = (1.0 - smoothing_) * mean + smoothing_ * power_;

    // 8. Block end.
    shiftCount_ = 0;
    prevTl_ = tL_;
    prevM_ = m;
    EmitBits();
}

// Turns the symbol back by the carrier phase, finds its octant, and decodes the change from the
// previous one. A constant phase error of whole octants therefore does not alter the dibits.
void CPi4Demodulator::SymbolStep(double i0, double q0) {
    const double cs = std::cos(carrierPhase_), sn = std::sin(carrierPhase_);
    const double ip = i0 * cs + q0 * sn;
    const double qp = q0 * cs - i0 * sn;
    // No signal: no angle to decide on, and the loops must not take a NaN.
    if (ip == 0.0 && qp == 0.0) return;
    // atan covers half a circle; the sign of ip below selects which half the octant lies in.
    const double k = ip != 0.0 ? std::atan(qp / ip) : (qp > 0.0 ? kPi / 2 : -kPi / 2);
    int octant;
    if (ip > 0.0) {
        octant = k >= kPi / 4 ? 1 : k > 0.0 ? 0 : k > -kPi / 4 ? 7 : 6;
    } else {
        octant = k >= kPi / 4 ? 5 : k > 0.0 ? 4 : k > -kPi / 4 ? 3 : 2;
    }
    const int dibit = PhaseStepToDibit(octant - prevOctant_);
    // An invalid step stores no dibit, but the octant is still remembered as the reference for the
    // next symbol.
    if (dibit >= 0 && dibitCount_ < static_cast<int>(dibits_.size()))
        dibits_[static_cast<std::size_t>(dibitCount_++)] = static_cast<std::uint8_t>(dibit);
    prevOctant_ = octant;
    double ec;
    // The error is the distance to the middle of the octant, at most pi/8 either way. For k = 0.5
    // it is 0.5 - 0.393 = 0.107. Driving it to zero places the eight points as far as possible
    // from the octant borders.
    if (k > 0.0 && k < kPi / 4)
        ec = k - kPi / 8;
    else if (k >= kPi / 4)
        ec = k - 3 * kPi / 8;
    else if (k > -kPi / 4)
        ec = k + kPi / 8;
    else
        ec = k + 3 * kPi / 8;
    // The integrator follows a steady frequency offset and the direct term corrects the phase.
    // From a zero integrator, an error of 0.1 adds 0.0005 + 0.05 to the phase.
    carrierIntegrator_ += kCarrierKi * ec;
    carrierPhase_ += carrierIntegrator_ + kCarrierKp * ec;
    if (restartBlock_ && carrierPhase_ >= kTwoPi) carrierPhase_ -= kTwoPi;
}

// Writes one bit per byte, high bit first, so dibit 2 becomes 1, 0. A partly filled slot waits in
// bitBlock_ for the next block's dibits; with emitting off, this block's dibits are dropped.
void CPi4Demodulator::EmitBits() {
    if (!emitEnable_) return;
    for (int i = 0; i < dibitCount_; ++i) {
        const std::uint8_t d = dibits_[static_cast<std::size_t>(i)];
        bitBlock_[static_cast<std::size_t>(bitFill_++)] = static_cast<std::uint8_t>(d >> 1);
        bitBlock_[static_cast<std::size_t>(bitFill_++)] = static_cast<std::uint8_t>(d & 1);
        // Tested after both bits of a dibit, so kPi4BitsPerSlot has to be even. Without a ring the
        // full slot is discarded and filling starts over.
        if (bitFill_ == kPi4BitsPerSlot) {
            if (ring_) ring_->PushBlock(bitBlock_.data(), kPi4BitsPerSlot, kRingWaitMs);
            bitFill_ = 0;
        }
    }
}

}  // namespace NS_HF_DSP
