#pragma once
// Mixing of split I/Q arrays (n I values in one array, n Q values in another): the rotation of one
// sample by a unit phasor, which the phase-accumulator mixer and the recursive oscillator (nco.h)
// share, and the phase-accumulator mixer itself.

// (i, q) times (c + j s): i' = i c - q s, q' = q c + i s.
inline void RotateSample(double& i, double& q, double c, double s) {
    const double a = i;
    const double b = q;
    i = a * c - b * s;
    q = b * c + a * s;
}

// Multiplies n samples by exp(j phase) with a phase accumulator: for each sample phase += step,
// wrapped into [0, 2 pi) in both directions, then the sample is rotated by it; the last phase stays
// in phase for the next call. step must lie in (-2 pi, 2 pi) (see NormaliseMixerStep) and phase in
// [0, 2 pi) or one step away from it. The outputs may be the inputs (mixing in place).
void MixPhaseAccumulator(const double* inI, const double* inQ, int n, double step, double& phase, double* outI,
                         double* outQ);
// Reduces a mixer step to (-2 pi, 2 pi) so that one wrap per sample keeps the phase in range; 0 for
// a step that is not finite.
double NormaliseMixerStep(double step);
