#pragma once
// Where a decoder hands its demodulator points for the scatter window: one time-stamped set per
// call, copied by the receiver (the caller's arrays are not kept). A null y gives y = 0. Returns
// false when the set could not be kept. Called on the decoder's thread; the receiver locks.
// A decoder with no sink (null) computes its points and drops them.

class IScatterSink {
public:
    virtual ~IScatterSink() = default;
    virtual bool AddPoints(const double* x, const double* y, int n) = 0;
};
