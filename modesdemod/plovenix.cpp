// The three exported functions; everything else in the library is hidden.
#include "modesdemod/plovenix.h"

#include "modesdemod/chip_paths.h"
#include "modesdemod/demod_state.h"

// Keeps a function visible outside the shared library even when the build hides symbols by
// default.
#define PLOVENIX_EXPORT __attribute__((visibility("default")))

extern "C" {

PLOVENIX_EXPORT plovenix_state* plovenix_create(int n, plovenix_callback callback, void* user) {
    return plovenix::CreateState(n, callback, user);
}

PLOVENIX_EXPORT void plovenix_process(plovenix_state* state, const int16_t* samples, int count) {
    // Null pointers must stop here, because ProcessSamples reads state->n at once and the sample
    // loop reads samples unchecked.
    if (state == nullptr || samples == nullptr || count <= 0) return;
    plovenix::ProcessSamples(state, samples, count);
}

PLOVENIX_EXPORT void plovenix_delete(plovenix_state* state) {
    plovenix::DeleteState(state);
}

}  // extern "C"
