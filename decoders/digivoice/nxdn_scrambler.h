#pragma once
// The mask that removes NXDN's voice scrambling: one bit per dibit of the four voice frames of a
// voice frame, XORed into the dibit's high bit. A 9-bit register gives it: the mask bit is bit 0 of
// the register, which then shifts right taking bit0 XOR bit4 in at the top. The register starts
// where the air interface's PN9 stands when the first voice dibit arrives (after the link
// information and the slow associated control channel).

#include <array>
#include <cstdint>

inline constexpr int kNxdnVoiceFrames = 4;
inline constexpr int kNxdnVoiceFrameDibits = 36;
inline constexpr int kNxdnVoiceMaskBits = kNxdnVoiceFrames * kNxdnVoiceFrameDibits;  // 144
inline constexpr unsigned kNxdnVoiceMaskStart = 137;

using NxdnVoiceMask = std::array<std::uint8_t, kNxdnVoiceMaskBits>;

// The 144 mask bits, bit 36k + i for dibit i of voice frame k.
const NxdnVoiceMask& nxdn_voice_mask();
