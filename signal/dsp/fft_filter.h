#pragma once
// CFftFilter: FIR filtering of one real channel by FFT overlap-add. Input is collected into blocks
// of B = N - L + 1 samples; each full block is transformed (real-to-complex, length N), multiplied
// by the taps' spectrum and transformed back (scaled by 1/N), and the first L - 1 output values are
// added to the previous block's tail. The output is the linear convolution of the whole input stream
// with the taps (delay (L - 1) / 2, no history before the first sample), except that spectrum bin
// floor(N/2) of every product is forced to zero: for even N that drops the Nyquist term, for odd N
// the highest frequency pair. Process allocates nothing.

#include <fftw3.h>

// Result codes of CFftFilter::Create.
inline constexpr int kFftFilterOk = 0;
inline constexpr int kFftFilterNoMemory = 1;
inline constexpr int kFftFilterNoTransform = 3;

class CFftFilter {
public:
    CFftFilter();
    ~CFftFilter();
    CFftFilter(const CFftFilter&) = delete;
    CFftFilter& operator=(const CFftFilter&) = delete;

    // Allocates every buffer for transform length n and l taps (1 <= l <= n), copies the taps and
    // transforms them. Releases any previous buffers first. Returns kFftFilterOk, kFftFilterNoMemory
    // when an allocation fails, or kFftFilterNoTransform when a plan cannot be made or the sizes are
    // unusable; on failure the filter is empty.
    int Create(int n, int l, const double* taps);

    // Filters len input samples and writes every completed block (a multiple of B samples) to out,
    // their number to outCount. out must hold B * floor((fill + len) / B) doubles. Always returns 0.
    // Must only be called on a created filter (an empty one writes nothing); len <= 0 does nothing.
    int Process(const double* in, int len, double* out, int& outCount);

    // Restarts the stream: no collected input, zero history. The taps are kept.
    void Reset();
    // Frees every buffer and the plans; the filter is empty and may be created again.
    void Free();

    bool IsCreated() const { return plan_forward_ != nullptr; }
    int TransformLength() const { return n_; }
    int TapCount() const { return l_; }
    int BlockLength() const { return b_; }
    int Fill() const { return fill_; }

private:
    void RunBlock(double* out);

    fftw_plan plan_forward_ = nullptr;   // input block -> block spectrum
    fftw_plan plan_backward_ = nullptr;  // product -> output block
    fftw_complex* tap_spectrum_ = nullptr;
    fftw_complex* block_spectrum_ = nullptr;
    fftw_complex* product_ = nullptr;    // bin floor(N/2) is zero before every inverse transform
    double* padded_taps_ = nullptr;
    double* input_block_ = nullptr;      // positions B..N-1 stay zero
    double* output_block_ = nullptr;
    double* overlap_tail_ = nullptr;     // L - 1 values of the previous block
    int l_ = 0;
    int n_ = 0;
    int b_ = 0;
    int fill_ = 0;
};
