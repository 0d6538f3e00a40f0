#pragma once
// The one table of the radio modes: for each mode what it is called, how wide its channel is, what
// the demodulation agent and the decode thread run for it, which front end and rings it uses, and
// which result list and mode tile the main window gives it. Every per-mode decision of the signal
// path and the main window is a lookup here, so adding a mode is one row plus its decoder.

#include "signal/core/radio_types.h"

// The demodulation agent's front end of a mode.
enum class FrontEndKind : int {
    None,     // nothing demodulates (no mode, STANAG 4285)
    Am,       // CAmFrontEnd
    Fm,       // CFmFrontEnd, narrow or wide by the bandwidth
    Mpt,      // CMptFrontEnd
    Fsk,      // CFskFrontEnd, the four-level FSK family
    Acars,    // CAcarsFrontEnd
    Ais,      // CAisFrontEnd
    Pocsag,   // CPocsagFrontEnd
    Pi4Dqpsk, // the TETRA pi/4-DQPSK demodulator
    RawAdsb,  // none: the ADS-B decoder takes the raw byte values
};
inline constexpr int kFrontEndKindCount = 10;

// The ring a mode's decoder reads.
enum class DecoderRing : int {
    None,       // no decode-thread decoder
    TetraBits,  // ring 2: bits, one per byte
    Demod,      // ring 3: demodulated samples as doubles
};

// The decoder status texts a mode shows as its signal state.
enum class StatusTexts : int {
    None,          // no decoder texts
    Sync,          // one status text ("Sync Data" or "No Sync")
    SyncAndVoice,  // a sync text and a voice text ("No Sync", "No Voice" while nothing is received)
};

// The main window's result list of a mode.
enum class ResultList : int { None = -1, Dmr = 0, Tetra, Mpt, Acars, Pocsag, Adsb };
inline constexpr int kResultListCount = 6;

struct ModeInfo {
    RadioMode mode;
    const char* name;          // display name
    double channelWidthMHz;    // the channel band drawn in the spectrum graph
    int audioRateHz;           // audio output and recording rate
    double bandwidthHz;        // the front end's channel bandwidth; 0 without a DemodParams set-up
    double symbolRate;         // symbols per second in the DemodParams block
    DemodStepType demodStep;
    DecodeWorkType decodeWork;
    FrontEndKind frontEnd;
    DecoderRing decoderRing;
    int decoderValues;         // values per ring-2/ring-3 block the decoder reads; 0 for none
    int audioValues;           // floats per ring-4 block the mode writes; 0 for none
    // The sound card feeds the mode's decoder (or audio) directly: no front end is set up then.
    bool soundCardBypass;
    // Whether the file source and the sound-card source can serve the mode; starting decoding on a
    // source that cannot replaces the mode (file: NFM, sound card: DMR).
    bool fromFile;
    bool fromSoundCard;
    StatusTexts statusTexts;
    ResultList list;
    const char* tileText;      // the mode tile's face; null for a mode without a tile
    // The mode's demodulation is set up only when the demodulation agent starts in it, never by
    // starting decoding or by a mode change (AIS).
    bool agentStartOnly = false;
    // The mode whose set-up the demodulation agent runs when it starts in this one: the FSK family
    // and STANAG 4285 start with DMR's; NoMode means the mode's own.
    RadioMode agentStartAs = RadioMode::NoMode;
};

// The row of a mode; the NoMode row for a value outside the enumeration.
const ModeInfo& GetModeInfo(RadioMode mode);
const ModeInfo& GetModeInfo(int mode);
// The rows in RadioMode order, for tests and tables that list every mode.
const ModeInfo* ModeTableBegin();
const ModeInfo* ModeTableEnd();

// Display name of a mode; "NFM" for any value outside 0..14.
const char* GetModeName(int mode);
inline const char* GetModeName(RadioMode mode) { return GetModeName(static_cast<int>(mode)); }
// Channel width in MHz; 0.025 for any value not listed.
double GetModeChannelWidth(int mode);
inline double GetModeChannelWidth(RadioMode mode) { return GetModeChannelWidth(static_cast<int>(mode)); }
// Audio output rate in Hz; 96000 for any value not listed.
int GetModeAudioRate(int mode);
inline int GetModeAudioRate(RadioMode mode) { return GetModeAudioRate(static_cast<int>(mode)); }

// The four-level FSK family (DMR, NXDN48, NXDN96, dPMR): their set-up replaces a selection outside
// the range by its middle, and their variant number selects the decoder.
bool IsDmrFamily(RadioMode mode);
