#include "signal/frontends/front_end_parts.h"

#include <cmath>
#include <limits>

#include "signal/core/block_ring.h"

namespace {
float Saturate(double x) {
    if (x > kResamplerLimit) return static_cast<float>(kResamplerLimit);
    if (x < -kResamplerLimit) return static_cast<float>(-kResamplerLimit);
    return static_cast<float>(x);
}
}  // namespace

int MaxFilterOutput(int maxIn, int blockLength) {
    if (blockLength <= 0) return 0;
    const long long most = static_cast<long long>(blockLength - 1) + maxIn;
    return static_cast<int>(most / blockLength * blockLength);
}

void Envelope(const double* i, const double* q, int n, double* out) {
    for (int k = 0; k < n; ++k) out[k] = std::sqrt(i[k] * i[k] + q[k] * q[k]);
}

// The discriminator is the front ends' heaviest loop; a machine with AVX2 and FMA runs it about three
// times faster than the baseline instruction set, so both versions are built and the loader picks.
// ThreadSanitizer instruments the loader's version chooser, which runs before its runtime starts,
// so that build keeps the single baseline version.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void Discriminate(const double* __restrict i, const double* __restrict q, int n, double scale, double& prevI,
                  double& prevQ, double* __restrict out) {
    if (n <= 0) return;
    out[0] = scale * PhaseAngle(q[0] * prevI - i[0] * prevQ, i[0] * prevI + q[0] * prevQ);
    for (int k = 1; k < n; ++k) {
        const double re = i[k] * i[k - 1] + q[k] * q[k - 1];
        const double im = q[k] * i[k - 1] - i[k] * q[k - 1];
        out[k] = scale * PhaseAngle(im, re);
    }
    prevI = i[n - 1];
    prevQ = q[n - 1];
}

void ToFloats(const double* in, int n, float* out) {
    for (int k = 0; k < n; ++k) out[k] = Saturate(in[k]);
}

void ToDoubles(const float* in, int n, double* out) {
    for (int k = 0; k < n; ++k) out[k] = in[k];
}

int ResamplerCapacity(int nIn, double inRate, double outRate) {
    const double r = outRate / (inRate + outRate);
    const double cap = std::floor((nIn * r + 0.5) / (1.0 - r));
    if (!(cap >= 0.0)) return 0;
    if (cap > static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(cap);
}

int CResampler::Setup(double inRate, double outRate) {
    Release();
    if (!(inRate > 0.0) || !(outRate > 0.0) || !std::isfinite(inRate) || !std::isfinite(outRate)) return 0;
    soxr_error_t error = nullptr;
    soxr_t h = soxr_create(inRate, outRate, 1, &error, nullptr, nullptr, nullptr);
    if (h == nullptr || error != nullptr) {
        if (h != nullptr) soxr_delete(h);
        return 0;
    }
    handle_ = h;
    inRate_ = inRate;
    outRate_ = outRate;
    return 1;
}

void CResampler::Release() {
    if (handle_ != nullptr) soxr_delete(handle_);
    handle_ = nullptr;
}

int CResampler::Process(const float* in, int n, float* out, int capacity) {
    if (handle_ == nullptr || n <= 0 || capacity <= 0) return 0;
    std::size_t done = 0;
    soxr_error_t error = soxr_process(handle_, in, static_cast<std::size_t>(n), nullptr, out,
                                      static_cast<std::size_t>(capacity), &done);
    if (error != nullptr) return 0;
    return static_cast<int>(done);
}

void PushAudio(CBlockRing* ring, const double* block, int n, double gain, float* slot) {
    if (ring == nullptr) return;
    for (int k = 0; k < n; ++k) slot[k] = Saturate(block[k] * gain);
    ring->PushBlock(slot, static_cast<std::size_t>(n) * sizeof(float), kRingPushWaitShortMs);
}

void PushDecoder(CBlockRing* ring, const double* block, int n) {
    if (ring == nullptr) return;
    ring->PushBlock(block, static_cast<std::size_t>(n) * sizeof(double), kRingPushWaitShortMs);
}
