#pragma once
// Pieces the demodulator front ends are built from, each a plain function or a small owner of one
// resource: the envelope and the FM discriminator, the libsoxr resampler of one channel, float
// conversion, and accumulation into fixed-size output blocks. The mixers are in signal/dsp/.

#include <soxr.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>
#include <memory>
#include <new>

class CBlockRing;

// One call of a front end takes at most this many complex input samples, as an array of I values
// and an array of Q values; the demodulation agent passes this many per ring-1 block.
inline constexpr int kFrontEndInputSamples = 16384;

// A front end's count limited to 0..kFrontEndInputSamples.
inline int FrontEndCount(int count) {
    return count < 0 ? 0 : (count > kFrontEndInputSamples ? kFrontEndInputSamples : count);
}

// Channel and second-stage filters: transform length and taps.
inline constexpr int kStageTransform = 16384;
inline constexpr int kStageTransformShort = 2048;  // the FM front end's second stage

// Buffer sizes of one call.
inline constexpr int kWorkDoubles = 65536;
inline constexpr int kWorkFloatsSmall = 32768;
inline constexpr int kWorkFloatsLarge = 65536;
inline constexpr int kAccumulationDoubles = 32768;
inline constexpr int kAudioSlotFloats = 4096;

// Rates of the second stages and outputs (Hz).
inline constexpr double kFmNarrowRate = 96000.0;
inline constexpr double kFmWideRate = 400000.0;
inline constexpr double kFmWideBandwidthHz = 30000.0;  // above this the FM front end works at kFmWideRate

// Most samples a filter with block length b returns in one call when fed up to maxIn samples.
int MaxFilterOutput(int maxIn, int blockLength);

// a[k] = |z[k]|.
void Envelope(const double* i, const double* q, int n, double* out);
// atan2(y, x) in (-pi, pi] to within 1e-13 rad, faster than std::atan2; 0 for (0, 0). Inline so
// that the discriminator loops keep it in registers.
namespace front_end_detail {
inline constexpr double kAtanSeries[15] = {1.0,        -1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,
                                    -1.0 / 11, 1.0 / 13,  -1.0 / 15, 1.0 / 17,  -1.0 / 19,
                                    1.0 / 21,  -1.0 / 23, 1.0 / 25,  -1.0 / 27, 1.0 / 29};
}  // namespace front_end_detail
inline double PhaseAngle(double y, double x) {
    constexpr double kTanPiOver8 = 0.41421356237309503;
    constexpr double kPiOver4 = std::numbers::pi / 4.0;
    constexpr double kPiOver2 = std::numbers::pi / 2.0;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    // (0, 0) goes through as (0, 1), whose angle is 0; no branch, so loops over it vectorise.
    const double big = ax > ay ? ax : (ay > 0.0 ? ay : 1.0);
    const double small = ax > ay ? ay : ax;
    // atan of z = small / big in [0, 1]; above tan(pi/8) through pi/4 + atan((z - 1) / (z + 1)),
    // so the series runs on |u| <= tan(pi/8), where its 15 terms leave an error below 1e-13.
    const bool upper = small > kTanPiOver8 * big;
    // One division of selected operands: a select between two quotients would keep the loop from
    // vectorising.
    const double u = (upper ? small - big : small) / (upper ? small + big : big);
    const double* c = front_end_detail::kAtanSeries;
    // atan(u) = u * sum c[k] t^k with t = u^2, k = 0..14, evaluated by Estrin's scheme (a short
    // dependency chain instead of Horner's 14 steps).
    const double t = u * u;
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double t8 = t4 * t4;
    const double r0 = (c[0] + c[1] * t) + (c[2] + c[3] * t) * t2;
    const double r1 = (c[4] + c[5] * t) + (c[6] + c[7] * t) * t2;
    const double r2 = (c[8] + c[9] * t) + (c[10] + c[11] * t) * t2;
    const double r3 = (c[12] + c[13] * t) + c[14] * t2;
    const double p = (r0 + r1 * t4) + (r2 + r3 * t4) * t8;
    const double a0 = u * p + (upper ? kPiOver4 : 0.0);
    const double a1 = ay > ax ? kPiOver2 - a0 : a0;
    const double a2 = x < 0.0 ? std::numbers::pi - a1 : a1;
    return y < 0.0 ? -a2 : a2;
}
// d[k] = scale * angle(z[k] * conj(z[k-1])), with (prevI, prevQ) = z[-1]; the last sample becomes
// the new previous sample. A zero sample gives 0, never NaN.
void Discriminate(const double* i, const double* q, int n, double scale, double& prevI, double& prevQ, double* out);

// Saturating conversions: values beyond kResamplerLimit are held at it so that the resampler's
// single-precision arithmetic stays finite for any input.
inline constexpr double kResamplerLimit = 1e30;
void ToFloats(const double* in, int n, float* out);
void ToDoubles(const float* in, int n, double* out);

// Output capacity given to soxr_process for n_in input samples: n_in * out / in plus about half a
// sample, floor((n_in * r + 0.5) / (1 - r)) with r = out / (in + out).
int ResamplerCapacity(int nIn, double inRate, double outRate);

// One libsoxr channel (32-bit float samples, libsoxr's default quality and threading settings).
class CResampler {
public:
    CResampler() = default;
    ~CResampler() { Release(); }
    CResampler(const CResampler&) = delete;
    CResampler& operator=(const CResampler&) = delete;

    // 1 when ready; 0, with nothing held, when the resampler cannot be made for these rates.
    int Setup(double inRate, double outRate);
    void Release();
    bool IsSetUp() const { return handle_ != nullptr; }
    // Feeds n samples, writes at most capacity outputs and returns their number. The input is taken
    // whole; what does not fit stays inside the resampler for later calls. Errors give 0 outputs
    // (the error text stays with the handle).
    int Process(const float* in, int n, float* out, int capacity);
    double InRate() const { return inRate_; }
    double OutRate() const { return outRate_; }

private:
    soxr_t handle_ = nullptr;
    double inRate_ = 0.0;
    double outRate_ = 0.0;
};

// The accumulation block: samples in, whole blocks of blockSize out through onBlock(block). Samples
// that do not complete a block wait for the next call.
template <typename Emit>
void AccumulateBlocks(const double* in, int n, double* block, int& fill, int blockSize, Emit&& onBlock) {
    int p = 0;
    while (p < n) {
        const int take = (blockSize - fill) < (n - p) ? (blockSize - fill) : (n - p);
        for (int k = 0; k < take; ++k) block[fill + k] = in[p + k];
        fill += take;
        p += take;
        if (fill == blockSize) {
            onBlock(block);
            fill = 0;
        }
    }
}

// Audio: block[0..n) times gain as floats into slot (saturating), pushed to ring 4 with its short
// wait. A null ring is skipped.
void PushAudio(CBlockRing* ring, const double* block, int n, double gain, float* slot);
// Decoder: the first n doubles of block pushed to ring 3 with its short wait. A null ring is skipped.
void PushDecoder(CBlockRing* ring, const double* block, int n);

// A zeroed array of n values, or null when memory runs out.
template <typename T>
T* AllocateZeroed(int n) {
    T* p = new (std::nothrow) T[static_cast<std::size_t>(n)]();
    return p;
}

// Gives every array n zeroed values; false when memory runs out (the arrays that got none are null).
template <typename T>
bool AllocateZeroed(std::initializer_list<std::unique_ptr<T[]>*> arrays, int n) {
    bool ok = true;
    for (std::unique_ptr<T[]>* a : arrays) {
        a->reset(AllocateZeroed<T>(n));
        ok = ok && *a != nullptr;
    }
    return ok;
}

// The FM discriminator with its one-sample history: d[k] = scale * angle(z[k] * conj(z[k-1])).
class CDiscriminator {
public:
    explicit CDiscriminator(double scale) : scale_(scale) {}
    void Reset() { previous_i_ = previous_q_ = 0.0; }
    void operator()(const double* i, const double* q, int n, double* out) {
        Discriminate(i, q, n, scale_, previous_i_, previous_q_, out);
    }

private:
    double scale_;
    double previous_i_ = 0.0;
    double previous_q_ = 0.0;
};

// The accumulation block of a front end and how far it is filled.
class CBlockAccumulator {
public:
    void Reset() { fill_ = 0; }
    template <typename Emit>
    void Add(const double* in, int n, int blockSize, Emit&& onBlock) {
        AccumulateBlocks(in, n, block_, fill_, blockSize, onBlock);
    }

private:
    double block_[kAccumulationDoubles] = {};
    int fill_ = 0;
};

// Ring 4 and the float slot its audio is converted into.
class CAudioOutput {
public:
    void SetRing(CBlockRing* ring) { ring_ = ring; }
    void Push(const double* block, int n, double gain) { PushAudio(ring_, block, n, gain, slot_); }

private:
    float slot_[kAudioSlotFloats] = {};
    CBlockRing* ring_ = nullptr;
};
