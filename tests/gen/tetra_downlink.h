#pragma once
// A generated TETRA downlink recording as the file source plays it: a cell whose signalling blocks
// carry call-control PDUs, modulated and written as an I/Q WAVE file. Tests that run the whole
// signal chain on a downlink share it, so that they all hear the same cell.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_pdu.h"

namespace gen {

// A TL-SDU in a MAC-RESOURCE addressed to an SSI with a usage marker (address type 6), with a
// null PDU behind it, as one SCH/F block (268 type-1 bits).
TetraBits TetraSchfResource(const TetraBits& tlSdu, unsigned ssi, unsigned usageMarker);

// D-SETUP of a group call: the group as the temporary address and the calling party as an SSI.
TetraBits TetraGroupCallSetup(unsigned callId, unsigned group, unsigned callingSsi);

// The cell of the recordings: MCC 262, MNC 1, colour code 1, main carrier 1000 in band 4, null
// PDUs in the signalling blocks that carry nothing, and `signalling` in the named timeslots.
TetraCellConfig TetraRecordingCell(std::vector<std::pair<TetraTime, TetraBits>> signalling);

// Three multiframes of the cell from frame 1 of multiframe 1 (its first SYNC is in frame 18, so
// the blocks of multiframes 2 and 3 are heard after the receiver has locked), then one more
// frame; pi/4-DQPSK at 1,024,000 samples/s with Eb/N0 30 dB, written as a 16-bit I/Q WAVE file.
// The signal lasts about 3.3 s. False when the file cannot be written.
bool TetraWriteDownlinkWave(const std::string& path, const TetraCellConfig& cell);

// Speech of the generated calls, a known sequence of speech frames per call. Frame k of the call
// with this usage marker: a good speech_serial_frame (bad-frame flag 0) whose 137 bit words are
// pattern bits, different for every marker and frame.
inline constexpr int kTetraSpeechFrameWords = 138;
void TetraTestSpeechFrame(unsigned usageMarker, unsigned k, std::int16_t frame[kTetraSpeechFrameWords]);
// The bursts a call on one timeslot has sent before slot time t of a recording that starts in frame
// 1 of multiframe 1: one in each of frames 1 to 17.
unsigned TetraTrafficBurstsBefore(const TetraTime& t);
// Burst i of the call with this usage marker: its speech frames 2i and 2i+1, channel-coded for
// speech traffic, as the lower MAC hands the 432 bits on.
TetraBits TetraSpeechBurstBits(unsigned usageMarker, unsigned burst);
// For TetraCellConfig::trafficBits: the burst of its call that the slot at this time carries.
TetraBits TetraSpeechTrafficBits(const TetraTime& time, unsigned usageMarker);

}  // namespace gen
