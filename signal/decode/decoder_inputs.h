#pragma once
// The entries through which the decode thread and the demodulation agent feed the mode decoders.
// Each decoder implements the one it needs; the owner of the decoders hands them to the threads.
// A thread whose decoder for a step is absent consumes that step's blocks and does nothing else.

#include <cstdint>

// TETRA burst synchronisation: bits, one per byte (0 or 1).
class ITetraBitInput {
public:
    virtual ~ITetraBitInput() = default;
    virtual void BurstSyncIn(const std::uint8_t* bits, int count) = 0;
};

// Decoders that take demodulated samples as doubles (MPT-1327, paging).
class ISampleInput {
public:
    virtual ~ISampleInput() = default;
    virtual void ProcessSamples(const double* samples, int count) = 0;
};

// The four-level FSK decoders (DMR, NXDN, dPMR): samples as int32 appended to the decoder's buffer
// and then consumed. From the sound card the same samples arrive through FeedAudio.
class IFskSampleInput {
public:
    virtual ~IFskSampleInput() = default;
    virtual void AppendAndProcess(const std::int32_t* samples, int count) = 0;
    virtual void FeedAudio(const std::int32_t* samples, int count) = 0;
};

// The NXDN decoder's frame search: NXDN48 (20 samples per symbol, centre 10) or NXDN96 (10, centre 4).
class INxdnConfig {
public:
    virtual ~INxdnConfig() = default;
    virtual void ConfigureNxdn(bool nxdn48) = 0;
};

// The ACARS channel: demodulated samples in chunks.
class IAcarsInput {
public:
    virtual ~IAcarsInput() = default;
    virtual void DemodulateBlock(const double* samples, int count) = 0;
};

// The STANAG 4285 placeholder: one pass of its simulated output.
class IStanagPlaceholder {
public:
    virtual ~IStanagPlaceholder() = default;
    virtual void AppendRandomText() = 0;
    virtual void AddRandomPoints() = 0;
};

// The decoders the decode thread runs; any may be null while it is not built.
struct DecoderSet {
    ITetraBitInput* tetra = nullptr;
    ISampleInput* mpt = nullptr;
    IFskSampleInput* dmr = nullptr;
    IFskSampleInput* nxdn = nullptr;
    INxdnConfig* nxdnConfig = nullptr;
    IFskSampleInput* dpmr = nullptr;
    IAcarsInput* acars = nullptr;
    ISampleInput* paging = nullptr;
    IStanagPlaceholder* stanag = nullptr;
};
