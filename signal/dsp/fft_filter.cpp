/*
 * Filters a sample stream by overlap-add convolution using FFTW. Create transforms the zero-padded
 * taps once; Process gathers input into blocks of b_ samples, and RunBlock multiplies each block's
 * spectrum by that of the taps and transforms back. The partly filled block and the overlap tail
 * carry over between calls, so a stream can be cut anywhere. Reset clears that carried state but
 * keeps the taps and plans.
 */
#include "signal/dsp/fft_filter.h"

#include <cstring>
#include <mutex>

#include "signal/dsp/fftw_plan_lock.h"

namespace {
// Nulling the pointer lets Free run repeatedly and lets Reset skip absent arrays.
template <typename T>
void FreeArray(T*& p) {
    fftw_free(p);
    p = nullptr;
}
}  // namespace

CFftFilter::CFftFilter() { Reset(); }

CFftFilter::~CFftFilter() { Free(); }

int CFftFilter::Create(int n, int l, const double* taps) {
    Free();
    // With l no larger than n, each block takes at least one new sample.
    if (n < 1 || l < 1 || l > n || taps == nullptr) return kFftFilterNoTransform;
    const std::size_t nn = static_cast<std::size_t>(n);
    tap_spectrum_ = fftw_alloc_complex(nn);
    block_spectrum_ = fftw_alloc_complex(nn);
    product_ = fftw_alloc_complex(nn);
    padded_taps_ = fftw_alloc_real(nn);
    input_block_ = fftw_alloc_real(nn);
    output_block_ = fftw_alloc_real(nn);
    overlap_tail_ = fftw_alloc_real(static_cast<std::size_t>(l));
    if (!tap_spectrum_ || !block_spectrum_ || !product_ || !padded_taps_ || !input_block_ || !output_block_ ||
        !overlap_tail_) {
        Free();
        return kFftFilterNoMemory;
    }
    std::memset(product_, 0, nn * sizeof(fftw_complex));
    std::memset(padded_taps_, 0, nn * sizeof(double));
    std::memcpy(padded_taps_, taps, static_cast<std::size_t>(l) * sizeof(double));
    l_ = l;
    n_ = n;
    // The longest block whose full convolution still fits the transform without wrapping: n = 8
    // and l = 3 give 6 samples plus a tail of 2.
    b_ = n - l + 1;
    {
        // FFTW's planner is not thread-safe, unlike execution. The scope must close before the
        // Free below, which takes the same mutex.
        std::lock_guard<std::mutex> lock(FftwPlannerMutex());
        plan_forward_ = fftw_plan_dft_r2c_1d(n, input_block_, block_spectrum_, FFTW_ESTIMATE);
        plan_backward_ = fftw_plan_dft_c2r_1d(n, product_, output_block_, FFTW_ESTIMATE);
    }
    if (plan_forward_ == nullptr || plan_backward_ == nullptr) {
        Free();
        return kFftFilterNoTransform;
    }
    // Reuses the forward plan on other arrays, which FFTW permits because they come from its own
    // aligned allocator.
    fftw_execute_dft_r2c(plan_forward_, padded_taps_, tap_spectrum_);
    Reset();
    return kFftFilterOk;
}

void CFftFilter::RunBlock(double* out) {
    // Input beyond b_ is still zero from Reset: Process never writes there, and this out-of-place
    // transform preserves its input.
    fftw_execute(plan_forward_);
    const int half = n_ / 2;
    const fftw_complex* x = block_spectrum_;
    const fftw_complex* h = tap_spectrum_;
    fftw_complex* p = product_;
    for (int k = 0; k < half; ++k) {
        const double xr = x[k][0], xi = x[k][1];
        const double hr = h[k][0], hi = h[k][1];
        p[k][0] = xr * hr - xi * hi;
        p[k][1] = xr * hi + xi * hr;
    }
    // The inverse real transform overwrites its input, so the bin that is never multiplied is
    // zeroed again before each one.
    p[half][0] = 0.0;
    p[half][1] = 0.0;
    fftw_execute(plan_backward_);

    // FFTW does not normalise, so a forward and backward pair multiplies by n_.
    const double scale = 1.0 / n_;
    const int tail = l_ - 1;
    for (int i = 0; i < b_; ++i) out[i] = output_block_[i] * scale;
    for (int i = 0; i < tail; ++i) out[i] += overlap_tail_[i];
    // Saved only after the previous tail has been added, since this overwrites it.
    for (int i = 0; i < tail; ++i) overlap_tail_[i] = output_block_[b_ + i] * scale;
}

// Writes whole blocks only. With b_ = 6, a first call of 10 samples yields 6 and keeps 4; a second
// yields 12 and keeps 2. So out needs room for more than len values and must not overlap in.
int CFftFilter::Process(const double* in, int len, double* out, int& outCount) {
    outCount = 0;
    if (!IsCreated() || len <= 0 || in == nullptr) return 0;
    int p = 0;
    while (p < len) {
        const int need = b_ - fill_;
        if (need > len - p) {
            std::memcpy(input_block_ + fill_, in + p, static_cast<std::size_t>(len - p) * sizeof(double));
            fill_ += len - p;
            break;
        }
        std::memcpy(input_block_ + fill_, in + p, static_cast<std::size_t>(need) * sizeof(double));
        RunBlock(out + outCount);
        outCount += b_;
        fill_ = 0;
        p += need;
    }
    return 0;
}

void CFftFilter::Reset() {
    fill_ = 0;
    // Uses n_ and l_ as lengths, so Create sets them before calling Reset.
    if (input_block_ != nullptr) std::memset(input_block_, 0, static_cast<std::size_t>(n_) * sizeof(double));
    if (overlap_tail_ != nullptr) std::memset(overlap_tail_, 0, static_cast<std::size_t>(l_) * sizeof(double));
}

void CFftFilter::Free() {
    {
        // Destroying plans also touches planner state, hence the lock; freeing the arrays does not
        // need it.
        std::lock_guard<std::mutex> lock(FftwPlannerMutex());
        if (plan_forward_ != nullptr) fftw_destroy_plan(plan_forward_);
        if (plan_backward_ != nullptr) fftw_destroy_plan(plan_backward_);
    }
    plan_forward_ = nullptr;
    plan_backward_ = nullptr;
    FreeArray(tap_spectrum_);
    FreeArray(block_spectrum_);
    FreeArray(product_);
    FreeArray(padded_taps_);
    FreeArray(input_block_);
    FreeArray(output_block_);
    FreeArray(overlap_tail_);
    l_ = n_ = b_ = fill_ = 0;
}
