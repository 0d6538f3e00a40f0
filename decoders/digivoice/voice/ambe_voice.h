#pragma once
// The AMBE 3600x2450 voice layer that the DMR, dPMR and NXDN decoders share.
//
// One voice frame is 72 bits, held as a 4 x 24 array of bytes, one bit per byte (0 or 1; a decoder
// puts the bits there through its deinterleaving tables). Rows 0 to 3 use 24, 23, 11 and 14 of
// their columns:
//   row 0  the first code word C0, an extended Golay(24,12) word carrying 12 parameter bits;
//   row 1  the second code word C1, a Golay(23,12) word carrying 12 parameter bits, sent XORed with
//          a pseudo-random mask that is seeded from C0's 12 data bits;
//   row 2  11 unprotected parameter bits;
//   row 3  14 unprotected parameter bits.
// Decoding a frame takes four steps, always in this order: correct C0, remove C1's scrambling (from
// the corrected C0 data), correct C1 and gather the 49 parameter bits, then synthesise 20 ms of
// speech from them. DMR and NXDN run the four steps back to back (AmbeDecodeFrame); dPMR runs the
// first three for all eight frames of a payload frame and synthesises afterwards, possibly from
// stored parameter bits, so the steps are separate calls.
//
// Two layers implement the interface: an adapter that calls an installed mbelib 1.x (speech is
// heard), and a layer of our own that does the error correction, the descrambling and the
// parameter extraction (so the error counts and texts are real) and outputs silence. Which one
// DefaultAmbeVoiceDecoder returns is fixed when the program is built.
//
// Threads: the default decoder may be used by several decoders' threads at once; every call is
// safe to make concurrently. A parameter-set object belongs to one decoder and is used only by the
// thread that drives that decoder.

#include <memory>

inline constexpr int kAmbeFrameRows = 4;
inline constexpr int kAmbeFrameColumns = 24;
inline constexpr int kAmbeParamBits = 49;      // u0 (12) + u1 (12) + u2 (11) + u3 (14)
inline constexpr int kAmbeFrameSamples = 160;  // 20 ms at 8000 samples/s
inline constexpr int kAmbeSampleRate = 8000;   // samples/s
inline constexpr int kAmbeErrTextSize = 64;    // bytes, the NUL included
inline constexpr int kAmbeVoiceQuality = 3;    // the unvoiced-synthesis quality the decoders pass

// The E0 that our own layer reports when row 0 holds more errors than the code corrects (four
// errors are always detected by the extended code, never miscorrected).
inline constexpr int kAmbeC0Uncorrectable = 4;

// One decoder's three voice parameter sets (current, previous, enhanced), opaque to the decoders.
// A set object may only be handed to the voice decoder that made it.
class AmbeVoiceParams {
public:
    virtual ~AmbeVoiceParams() = default;
};

class IAmbeVoiceDecoder {
public:
    virtual ~IAmbeVoiceDecoder() = default;

    // A new, initialised set of the three parameter sets for one decoder.
    virtual std::unique_ptr<AmbeVoiceParams> NewParams() = 0;
    // Re-initialises the three sets (after a loss of sync), as NewParams left them.
    virtual void ResetParams(AmbeVoiceParams& params) = 0;

    // Golay correction of row 0, in place; returns E0, the number of bit errors found.
    virtual int CorrectC0(char frame[4][24]) = 0;
    // Removes row 1's scrambling, in place, seeded from row 0's 12 data bits; call after CorrectC0.
    virtual void Descramble(char frame[4][24]) = 0;
    // Golay(23,12) correction of row 1 and extraction of the 49 parameter bits (one bit per byte,
    // 0 or 1) into params; returns E1, the number of bit errors corrected in row 1.
    virtual int CorrectData(char frame[4][24], char params[49]) = 0;

    // 160 samples at 8000 samples/s, roughly within the 16-bit range; silence for an erased or
    // muted frame. errC0 = E0, errTotal = E0 + E1 of the frame the params came from. errText gets
    // '=' per error of errTotal then one of 'E' (erased), 'T' (tone), 'R' (repeat of the previous
    // parameters) or 'M' (muted), NUL-terminated within 64 characters; which letter, if any,
    // follows the '='s is the layer's decision. quality is the unvoiced-synthesis quality
    // (kAmbeVoiceQuality). voiceParams carries the decoder's state from frame to frame.
    virtual void Synthesize(float out[160], int errC0, int errTotal, char errText[64],
                            const char params[49], AmbeVoiceParams& voiceParams, int quality) = 0;
};

// The chain of one frame as DMR and NXDN play it: CorrectC0, Descramble, CorrectData, Synthesize.
// frame is changed in place by the corrections and the descrambling.
struct AmbeFrameResult {
    int errC0 = 0;              // E0
    int errTotal = 0;           // E0 + E1
    char errText[64] = {};      // as Synthesize wrote it, NUL-terminated
};
void AmbeDecodeFrame(IAmbeVoiceDecoder& voice, AmbeVoiceParams& params, char frame[4][24],
                     int quality, float out[160], AmbeFrameResult& result);

// The process's voice layer: the mbelib adapter when the build found mbelib, our own otherwise.
// It lives as long as the process.
IAmbeVoiceDecoder& DefaultAmbeVoiceDecoder();
bool AmbeVoiceSynthesizes();  // true when speech is heard (mbelib present)

// The error text of our own layer (and of the test fakes): '=' per error of errTotal (at most 62,
// none when errTotal <= 0), then 'E' when errC0 >= kAmbeC0Uncorrectable (row 0 was beyond
// correction, so the frame counts as erased), then the NUL. Fills at most 64 bytes.
void AmbeWriteErrorText(int errC0, int errTotal, char errText[64]);
