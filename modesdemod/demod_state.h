#pragma once
// The demodulator's state record and its allocation.

#include <cstdint>

#include "modesdemod/plovenix.h"

namespace plovenix {

inline constexpr int kPreambleChips = 16;  // 8 us
inline constexpr int kDataChips = 224;     // 112 bits of two chips
inline constexpr int kWindowChips = kPreambleChips + kDataChips;
inline constexpr int kRingWindows = 4;     // the ring holds 4 windows; it moves every 3
inline constexpr int kMessageBytes = 14;
inline constexpr int kBufferAlignment = 32;

// Ring layout. The window's chip boundaries are n samples apart, so the ring stores the square at
// logical index i (0 <= i < 4 x window, as a plain ring would hold it) at
// ring[(i % n) x kRingRows + i / n]: one row of kRingRows squares per sample phase, and the 17
// boundaries of the 16 preamble chips side by side.
inline constexpr int kRingRows = kRingWindows * kWindowChips;

// The largest n whose ring indexes (0 to 4 x window) still fit in an int. Larger n, or an n whose
// buffers do not fit in the address space, makes create fail.
inline constexpr int kMaxSamplesPerChip = 0x7FFFFFFF / (kRingWindows * kWindowChips);

}  // namespace plovenix

struct plovenix_state {
    int position;                // ring index of the current window start, 0 to 3 x window - 1
    int window;                  // kWindowChips x n samples: one full message
    int n;                       // samples per chip
    std::int32_t* ring;          // 4 x window squared samples (each at most 2^30), laid out by
                                 // sample phase (see kRingRows)
    std::int64_t* chips;         // 240 chip energies: 0-15 preamble running sums, 16-239 data
                                 // chips (64 bits: n squares of full-scale samples pass 2^31)
    std::uint8_t* message;       // 14 bytes: the message being decoded
    std::uint8_t* previous;      // 14 bytes: the last message reported
    std::int64_t consumed;       // samples consumed by earlier calls (64 bits: 2^31 samples are
                                 // under 90 s at n = 12)
    void* user;                  // passed back to the callback
    plovenix_callback callback;  // the caller's function
};

namespace plovenix {

// nullptr when n is out of range or an allocation fails (nothing is leaked then).
plovenix_state* CreateState(int n, plovenix_callback callback, void* user);
void DeleteState(plovenix_state* state);

}  // namespace plovenix
