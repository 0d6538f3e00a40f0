#pragma once
// CTetraLowerMac: one coded block of a burst -> its information bits, checked, and handed on: the
// speech path takes full-slot traffic, the upper MAC takes every block as a primitive. It decodes
// the SYNC PDU itself, because that PDU sets the scrambling code and the TDMA time of every later
// block, and it keeps the TDMA counters, which the burst synchroniser advances once per burst.
// Decode thread only.

#include <cstdint>

#include "decoders/tetra/tetra_sinks.h"
#include "decoders/tetra/tetra_texts.h"
#include "decoders/tetra/tetra_types.h"
#include "decoders/tetra/tetra_viterbi.h"

class CTetraLowerMac {
public:
    CTetraLowerMac() = default;
    ~CTetraLowerMac() { Release(); }
    CTetraLowerMac(const CTetraLowerMac&) = delete;
    CTetraLowerMac& operator=(const CTetraLowerMac&) = delete;

    // Sets up the Viterbi decoders and takes the MAC state that the blocks read (scrambling code,
    // usage marker) and write (block time, the SYNC PDU's identity); it stays the caller's. 1 when
    // ready; 0, with everything released, when mac is null or a decoder cannot be set up.
    int Setup(tetra_mac_state* mac);
    // Decodes one block of the given type from its type-5 bits and hands it on. Nothing happens
    // while not set up, for an unknown type, or when the primitive cannot be allocated.
    void Process(int type, const std::uint8_t* bits);
    // Releases the decoders and lets go of the MAC state. The counters keep their values.
    void Release();

    // Where results go (each may be null: dropped). Set before decoding starts.
    void SetUpperMac(ITetraUpperMac* upperMac) { upperMac_ = upperMac; }
    void SetSpeechPath(ITetraSpeechPath* speech) { speech_ = speech; }
    void SetLog(ITetraLog* log) { log_ = log; }

    // One timeslot later (1-based: timeslot 1..4, frame 1..18, multiframe 1..60).
    void AdvanceTime();
    // The TDMA counters: the time the next block is decoded at.
    tetra_tdma_time Time() const { return time_; }

private:
    CTetraViterbi& ViterbiFor(int type);
    void ParseSyncPdu(const std::uint8_t* type1, bool crcOk);
    void Dispatch(tetra_tmvsap_prim* prim);

    tetra_mac_state* mac_ = nullptr;  // null while not set up
    tetra_tdma_time time_{};

    // One Viterbi decoder per block length (SB1, the half-slot blocks, SCH/F).
    CTetraViterbi viterbiSb1_;
    CTetraViterbi viterbiHalf_;
    CTetraViterbi viterbiFull_;

    ITetraUpperMac* upperMac_ = nullptr;
    ITetraSpeechPath* speech_ = nullptr;
    ITetraLog* log_ = nullptr;

    tetra_bit_text bitText_{};
};
