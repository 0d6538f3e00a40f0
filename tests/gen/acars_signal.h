#pragma once
// ACARS transmissions written from ARINC 618 as it is publicly described. A block is: a pre-key of
// one-bits, '+' '*' (bit and character sync), SYN SYN, SOH, then the text that the block check
// covers: mode, the 7-character aircraft address (padded on the left with '.'), technical
// acknowledgement (NAK, 0x15, when nothing is acknowledged), the 2-character label, the block id,
// STX, for downlinks the 4-character message number and the 6-character flight id, the free text,
// and ETX (last block) or ETB (more blocks follow); then the block check sequence, CRC-16 with the
// CCITT polynomial computed least significant bit first over the text, low byte first; and DEL.
// Characters are 7-bit with odd parity in bit 7 and are sent least significant bit first.
// The modulation is MSK at 2400 bit/s on audio tones: a bit equal to the one before it is sent as a
// whole cycle of 2400 Hz, a changed bit as half a cycle of 1200 Hz, phase-continuous. The audio
// amplitude-modulates the VHF carrier.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/gen/baseband.h"

namespace gen {

inline constexpr double kAcarsBitRate = 2400.0;
inline constexpr double kAcarsAudioRate = 16000.0;
inline constexpr int kAcarsPreKeyBits = 128;

// The fields of one block, as plain 7-bit characters.
struct AcarsFrame {
    char mode = '2';
    std::string address = "N12345";  // up to 7 characters; padded on the left with '.'
    char acknowledge = 0x15;         // NAK
    std::string label = "H1";
    char blockId = '1';
    bool downlink = true;        // downlinks carry the message number and flight id after STX
    std::string number = "M01A";  // 4 characters
    std::string flightId = "AB1234";  // 6 characters
    std::string text = "HELLO";
    bool noText = false;  // ETX straight after the block id, no STX
    bool etb = false;     // ETB in place of ETX
};

// A 7-bit character with its odd-parity bit in bit 7.
std::uint8_t AcarsOddParity(std::uint8_t c);
// The block check sequence over bytes as sent (parity bits included), computed bit by bit.
std::uint16_t AcarsBcs(const std::uint8_t* bytes, std::size_t n);

// The bytes of one transmission after the pre-key: '+' '*' SYN SYN SOH, the checked text (from the
// mode to ETX/ETB), the two BCS bytes and DEL; with where the checked text starts.
struct AcarsBurst {
    std::vector<std::uint8_t> bytes;
    std::size_t textStart = 0;  // index of the mode byte
    std::size_t textBytes = 0;  // mode .. ETX/ETB inclusive
    std::size_t BcsIndex() const { return textStart + textBytes; }
};
AcarsBurst MakeAcarsBurst(const AcarsFrame& frame);
// The checked text alone (mode .. ETX/ETB), parity included, and with the BCS appended.
std::vector<std::uint8_t> AcarsCheckedText(const AcarsFrame& frame);

// The bits of a transmission: preKeyBits ones, then every byte least significant bit first.
std::vector<int> AcarsBits(const std::vector<std::uint8_t>& bytes, int preKeyBits = kAcarsPreKeyBits);

// MSK audio of bits at sampleRate. The tones are keyed by change: each bit equal to the previous
// one (the first compared with 1, the pre-key's value) is 2400 Hz, a changed bit 1200 Hz.
// invert adds pi to the audio phase (the other polarity); startPhase is the tone's phase at the
// first bit, clockErrorPpm stretches the bit clock. silenceBefore / after pad with zeros (seconds).
struct AcarsAudioOptions {
    double sampleRate = kAcarsAudioRate;
    double amplitude = 1.0;
    double startPhase = 0.0;
    bool invert = false;
    double clockErrorPpm = 0.0;
    double silenceBefore = 0.01;
    double silenceAfter = 0.01;
};
std::vector<double> AcarsMskAudio(const std::vector<int>& bits, const AcarsAudioOptions& options);

// Several transmissions one after another in one stream of audio.
std::vector<double> AcarsAudioOf(const std::vector<AcarsFrame>& frames, const AcarsAudioOptions& options);

// The audio on an AM carrier at offsetHz (depth, amplitude of the carrier), at sampleRate, with
// complex white noise of noiseRms per component (0: none).
IqBuffer AcarsAm(const std::vector<double>& audio, double depth, double amplitude, double offsetHz,
                 double sampleRate, double noiseRms = 0.0, std::uint64_t seed = 1);

}  // namespace gen
