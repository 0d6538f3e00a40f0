#pragma once
// The 9-bit scrambling register of dPMR's control channel and NXDN's voice frames: each step gives
// bit 0 of the register, which then shifts right taking bit 0 XOR bit 4 in at the top (period 511
// from any non-zero start).

// The next bit of the sequence; advances state (its low 9 bits).
inline unsigned fsk_pn9_next(unsigned& state) {
    const unsigned bit0 = state & 1u;
    state = ((state & 0x1FFu) >> 1) | ((bit0 ^ ((state >> 4) & 1u)) << 8);
    return bit0;
}
