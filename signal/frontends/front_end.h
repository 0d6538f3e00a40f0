#pragma once
// CFrontEnd: what the demodulation agent sees of every demodulator front end. A front end turns the
// complex baseband of one ring-1 block, as an array of I values and an array of Q values, into what
// its mode needs: demodulated blocks for ring 3 and audio for ring 4.

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_parts.h"

class CBlockRing;

class CFrontEnd {
public:
    CFrontEnd() = default;
    virtual ~CFrontEnd() = default;
    CFrontEnd(const CFrontEnd&) = delete;
    CFrontEnd& operator=(const CFrontEnd&) = delete;

    // 1 when ready; 0 after releasing what it allocated. Reads sampleRate, offsetHz and bandwidthHz.
    virtual int Setup(const DemodParams& params) = 0;
    // count complex samples i[0..count), q[0..count); count is limited to 0..kFrontEndInputSamples.
    // Ignored while not set up or without samples.
    virtual void Process(const double* i, const double* q, int count) = 0;
    // Frees what a set-up allocated. Idempotent.
    virtual void Release() = 0;
    virtual bool IsSetUp() const = 0;
    // Points the mixer, or the oscillator, at the selected channel: the offset of the mode's set-up
    // at sampleRate (Hz).
    virtual void Tune(const ChannelOffset& offset, double sampleRate) = 0;

    // Ring 3 for the blocks of a front end that feeds a decoder, ring 4 for the audio of one that
    // makes audio; a front end that makes neither kind leaves its ring unused. Null: nothing pushed.
    void SetDecoderRing(CBlockRing* ring) { decoder_ring_ = ring; }
    void SetAudioRing(CBlockRing* ring) { audio_.SetRing(ring); }

protected:
    CBlockRing* decoder_ring_ = nullptr;
    CAudioOutput audio_;
};
