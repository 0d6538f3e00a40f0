/*
 * Builds and frees the demodulator's record and its four separately allocated buffers. CreateState
 * returns either a complete state or nullptr. Because the record starts zeroed, DeleteState can
 * also undo a half-finished creation.
 */
#include "modesdemod/demod_state.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plovenix {
namespace {

// Zeroed block of at least `bytes` bytes aligned to kBufferAlignment (the size is rounded up to
// a multiple of the alignment, as aligned_alloc requires).
void* AllocateZeroed(std::uint64_t bytes) {
    // Adding 31 and clearing the low five bits rounds up: 56 bytes become 64, while 64 stays 64.
    const std::uint64_t rounded = (bytes + (kBufferAlignment - 1)) & ~std::uint64_t{kBufferAlignment - 1};
    // Where size_t is narrower than 64 bits, the cast below would otherwise cut the size and give
    // too small a block.
    if (rounded > SIZE_MAX) return nullptr;
    void* block = std::aligned_alloc(kBufferAlignment, static_cast<std::size_t>(rounded));
    if (block != nullptr) std::memset(block, 0, static_cast<std::size_t>(rounded));
    return block;
}

}  // namespace

plovenix_state* CreateState(int n, plovenix_callback callback, void* user) {
    // Tested before the multiplication below, so that 240 n cannot overflow an int.
    if (n < 1 || n > kMaxSamplesPerChip) return nullptr;
    const int window = kWindowChips * n;
    auto* state = static_cast<plovenix_state*>(AllocateZeroed(sizeof(plovenix_state)));
    if (state == nullptr) return nullptr;
    state->ring = static_cast<std::int32_t*>(
        AllocateZeroed(std::uint64_t{kRingWindows} * static_cast<std::uint64_t>(window) * sizeof(std::int32_t)));
    // Zero sums match the zeroed ring; the running updates subtract old squares, so both must
    // start in agreement.
    state->chips = static_cast<std::int64_t*>(AllocateZeroed(kWindowChips * sizeof(std::int64_t)));
    state->message = static_cast<std::uint8_t*>(AllocateZeroed(kMessageBytes));
    state->previous = static_cast<std::uint8_t*>(AllocateZeroed(kMessageBytes));
    if (state->ring == nullptr || state->chips == nullptr || state->message == nullptr ||
        state->previous == nullptr) {
        // A failed allocation left its pointer null, which free ignores.
        DeleteState(state);
        return nullptr;
    }
    state->position = 0;
    state->window = window;
    state->n = n;
    state->consumed = 0;
    state->user = user;
    state->callback = callback;
    return state;
}

void DeleteState(plovenix_state* state) {
    if (state == nullptr) return;
    std::free(state->ring);
    std::free(state->chips);
    std::free(state->message);
    std::free(state->previous);
    std::free(state);
}

}  // namespace plovenix
