#ifndef PLOVENIX_H
#define PLOVENIX_H
/*
 * Plovenix: finds Mode S replies in a stream of 16-bit real samples and reports each new message
 * through a callback. The caller chooses n, the number of samples in one half-microsecond chip
 * (n = 12 is 24,000,000 samples/s).
 *
 * The library squares the samples, keeps sliding chip energies, tests the 8 us preamble on them,
 * slices the data bits by comparing the two chips of each bit, drops a message identical to the
 * previous one, computes the 24-bit CRC residue and calls the callback.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Status passed to the callback. */
#define PLOVENIX_CRC_BAD 0     /* DF 11, 17, 18, 19 with a non-zero residue */
#define PLOVENIX_CRC_GOOD 1    /* DF 11, 17, 18, 19 with a zero residue */
#define PLOVENIX_ADDRESS_PARITY 2 /* any other DF: address is the CRC residue */

/*
 * message:      the message bytes, first bit = most significant bit of byte 0; valid only during
 *               the call.
 * length:       7 (DF below 16) or 14 bytes.
 * address:      24 bits: bytes 1 to 3 for DF 11, 17, 18 and 19, else the CRC residue (the
 *               aircraft address of an error-free reply).
 * status:       one of the PLOVENIX_* values above.
 * sample_index: index of the sample, counted from the first sample given to the state, at which
 *               the message was found: the last sample of the 240-chip window, about 240 n - 1
 *               samples after the leading edge of the first preamble pulse.
 * user:         the pointer given to plovenix_create.
 * The return value is ignored. The callback must not call plovenix_process or plovenix_delete on
 * the state that is calling it.
 */
typedef int (*plovenix_callback)(const uint8_t* message, int length, uint32_t address, int status,
                                 int64_t sample_index, void* user);

typedef struct plovenix_state plovenix_state;

/*
 * Allocates a demodulator for n samples per chip. Returns NULL when n is below 1, when the
 * buffers for n would not fit in memory or when an allocation fails.
 */
plovenix_state* plovenix_create(int n, plovenix_callback callback, void* user);

/* Consumes count samples; the callback runs inside this call. Nothing happens for count <= 0 or
 * a NULL state. */
void plovenix_process(plovenix_state* state, const int16_t* samples, int count);

/* Frees the state and all its buffers. NULL is ignored. */
void plovenix_delete(plovenix_state* state);

#ifdef __cplusplus
}
#endif

#endif /* PLOVENIX_H */
