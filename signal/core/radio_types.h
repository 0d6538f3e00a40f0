#pragma once
// The enumerations shared by every subsystem. Their numbers are stored in settings.mvd and
// freqlist.mvd, so they must never change.

enum class RadioMode : int {
    NoMode = 0,
    Am = 1,
    Nfm = 2,
    Wfm = 3,
    Tetra = 4,
    Mpt1327 = 5,
    Dmr = 6,
    Nxdn48 = 7,
    Nxdn96 = 8,
    Dpmr = 9,
    Acars = 10,
    Ais = 11,
    Stanag4285 = 12,
    Pocsag = 13,
    Adsb = 14,
};
inline constexpr int kRadioModeCount = 15;

enum class SourceType : int {
    None = 0,
    RtlSdr = 1,
    File = 2,            // a RIFF WAVE I/Q recording
    NetworkReceiver = 3,
    SoundCard = 4,
};

// The decode thread's step.
enum class DecodeWorkType : int {
    Idle = 0,
    Tetra = 1,
    Mpt1327 = 2,
    Dmr = 3,
    Acars = 4,
    Stanag4285 = 5,
    Pocsag = 6,
    Nxdn48 = 7,
    Nxdn96 = 8,
    Dpmr = 9,
};

// The demodulation agent's step (6 is not used).
enum class DemodStepType : int {
    Idle = 0,
    Tetra = 1,
    Mpt1327 = 2,
    DmrFamily = 3,
    Acars = 4,
    Ais = 5,
    Nfm = 7,
    Wfm = 8,
    Am = 9,
    Pocsag = 10,
    Adsb = 11,
};

// The working sample rates of the signal path (samples per second).
inline constexpr int kDefaultSampleRate = 1024000;
inline constexpr int kAdsbSampleRate = 2000000;
