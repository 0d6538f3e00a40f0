#pragma once
// The ACARS decoder: one receive channel (AcarsChannel) and the C-style acars_* functions over it.
// The input is AM-demodulated VHF audio at 16,000 samples/s carrying 2400 bit/s MSK (1200 and
// 2400 Hz tones). The demodulator mixes the audio down with an 1800 Hz oscillator kept on the
// carrier by a phase-locked loop, passes it through a 14-tap matched filter and reads one bit every
// 3/4 cycle of the oscillator; a byte state machine builds blocks, each block's odd parity and
// CRC-16 are checked (with repair of up to three bad bytes), and every good block becomes one
// message: a block in "AcarsLog.txt" and an entry of the ACARS message table.
//
// Everything runs on the decode thread; the table (with the status text) is the only state another
// thread reads, and it has its own lock.

#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoders/acars/acars_message_table.h"
#include "signal/core/scatter_sink.h"
#include "signal/decode/decoder_inputs.h"

inline constexpr double kAcarsSampleRate = 16000.0;  // samples/s of the audio
inline constexpr double kAcarsBitRate = 2400.0;      // bit/s
inline constexpr double kAcarsCentreHz = 1800.0;     // halfway between the 1200 and 2400 Hz tones
inline constexpr int kAcarsChunk = 1024;             // samples per demodulator call
inline constexpr int kAcarsFilterTaps = 14;          // matched filter, about two bits long
inline constexpr double kAcarsPllGain = 0.0038;      // radians per sample of correction per unit of error
inline constexpr int kAcarsScatterBatch = 256;       // points per hand-over to the scatter sink
// The scatter arrays: 32 KB of doubles each, of which one batch is used.
inline constexpr int kAcarsScatterCapacity = 32768 / static_cast<int>(sizeof(double));
inline constexpr double kAcarsScatterScale = 8192.0;

// Control characters of the link (7-bit values; on the air each carries odd parity in bit 7).
inline constexpr std::uint8_t kAcarsSoh = 0x01;
inline constexpr std::uint8_t kAcarsStx = 0x02;
inline constexpr std::uint8_t kAcarsEtx = 0x03;
inline constexpr std::uint8_t kAcarsEtb = 0x17;
inline constexpr std::uint8_t kAcarsNak = 0x15;
inline constexpr std::uint8_t kAcarsDel = 0x7F;
// As received, parity bit included.
inline constexpr std::uint8_t kAcarsSynByte = 0x16;
inline constexpr std::uint8_t kAcarsInvertedSynByte = 0xE9;  // a SYN read with every bit inverted
inline constexpr std::uint8_t kAcarsEtxByte = 0x83;
inline constexpr std::uint8_t kAcarsEtbByte = 0x97;
inline constexpr std::uint8_t kAcarsDelByte = 0x7F;

// The twelve header bytes before the STX (or ETX): mode, seven of address, acknowledge, two of
// label, block id.
inline constexpr int kAcarsHeaderBytes = 12;
inline constexpr int kAcarsMinBlockBytes = kAcarsHeaderBytes + 1;
// A DEL ends a block without its end character only after this many text bytes.
inline constexpr int kAcarsDelMinBytes = 20;
// At this many bytes of even parity while receiving, the block is given up.
inline constexpr int kAcarsParityErrorsGiveUp = 5;
// Bytes of even parity that the check repairs at most.
inline constexpr int kAcarsMaxRepairedBytes = 3;
// Resets in a row after which the status text says "No Sync".
inline constexpr int kAcarsFailuresNoSync = 20;
// The level when the average is 0 (no signal at all), in place of -infinity.
inline constexpr int kAcarsSilentLevelDb = -99;

inline constexpr const char* kAcarsTextSyncData = "Sync Data";
inline constexpr const char* kAcarsTextNoSync = "No Sync";
inline constexpr const char* kAcarsLogFileName = "AcarsLog.txt";

// Positions in a block whose single-bit CRC syndromes are held: a text byte is followed by at most
// kAcarsBlockMaxBytes - 1 text bytes and the two CRC bytes.
inline constexpr int kAcarsSyndromeRows = kAcarsBlockMaxBytes + 2;

// One block as received: the text bytes from the mode to the end character, with parity bits.
struct AcarsBlock {
    int channel = 0;
    int length = 0;
    std::uint8_t text[kAcarsBlockMaxBytes] = {};
    std::uint8_t crc[2] = {};
    int parityErrors = 0;  // bytes of even parity seen while receiving
    int level = 0;         // dB
};

// The fields of one good block. Texts end at their first NUL.
struct AcarsMessage {
    char mode = 0;
    char registration[8] = {};  // without its '.' characters
    char acknowledge = 0;
    char label[3] = {};
    char blockId = 0;
    char number[5] = {};
    char flightId[7] = {};
    char text[kAcarsBlockMaxBytes + 1] = {};
    std::uint8_t blockEnd = 0;  // ETX or ETB (or the last byte of a block that a DEL ended)
    int parityErrors = 0;
    int level = 0;
    int channel = 0;
};

// The airport fields that the label rules take from a message's text, each 4 characters or empty.
struct AcarsAirportFields {
    char destination[5] = {};
    char departure[5] = {};
    char arrival[5] = {};  // estimated time of arrival
    char gateOut[5] = {};
    char gateIn[5] = {};
    char wheelsOff[5] = {};
    char wheelsOn[5] = {};
};

// Byte states.
enum AcarsByteState : int {
    kAcarsHunting = 0,
    kAcarsSecondSyn = 1,
    kAcarsStart = 2,
    kAcarsText = 3,
    kAcarsFirstCrc = 4,
    kAcarsSecondCrc = 5,
    kAcarsAfterBlock = 6,
};

struct AcarsChannel : public IAcarsInput {
    AcarsChannel();
    ~AcarsChannel() override;
    AcarsChannel(const AcarsChannel&) = delete;
    AcarsChannel& operator=(const AcarsChannel&) = delete;

    // The decode step's entry: acars_demodulate_block.
    void DemodulateBlock(const double* samples, int count) override;

    // Settings.
    int channel = 0;  // printed as channel + 1
    double pllGain = kAcarsPllGain;
    float taps[2 * kAcarsFilterTaps] = {};  // the matched filter twice over, so a window needs no wrap

    // MSK demodulator.
    std::unique_ptr<float[]> input;  // one chunk as floats
    double oscillatorPhase = 0.0;    // radians
    double pllCorrection = 0.0;      // radians per sample
    float clockPhase = 0.0f;         // radians of oscillator phase since the last bit
    int bitPhase = 0;                // low two bits: which axis a bit is read on, and its sense
    std::unique_ptr<std::complex<float>[]> delayLine;  // the last 14 mixed samples
    int delayIndex = 0;                                 // where the next one goes: the oldest
    float levelAverage = 0.0f;
    std::uint8_t shiftByte = 0;
    int wantedBits = 8;

    // Byte assembly.
    int state = kAcarsHunting;
    AcarsBlock block;
    std::vector<AcarsBlock> queue;  // complete blocks waiting for their check

    int failures = 0;  // resets since the last complete block

    // Scatter output.
    std::unique_ptr<double[]> scatterX;
    std::unique_ptr<double[]> scatterY;
    int scatterFill = 0;
    IScatterSink* scatter = nullptr;  // null: the points are dropped

    // Output: the table (with the status text) the user interface reads.
    AcarsMessageTable* table = nullptr;
    std::unique_ptr<AcarsMessageTable> ownTable;  // when no table was given
};

// The whole set-up of a channel: the demodulator, the output to table (null: a table of the
// channel's own), and the byte assembly hunting with an empty block. Run once, before decoding.
void acars_init_channel(AcarsChannel& ch, AcarsMessageTable* table);
void acars_init_demodulator(AcarsChannel& ch);
void acars_init_output(AcarsChannel& ch, AcarsMessageTable* table);

// Demodulates count samples (any count; normally one chunk of 1024).
void acars_demodulate_block(AcarsChannel& ch, const double* samples, int count);

// One byte from the demodulator (bits arrive least significant first); sets the bits wanted next.
void acars_decode_byte(AcarsChannel& ch, std::uint8_t r);
void acars_reset_sync(AcarsChannel& ch);
// Checks, repairs and outputs every queued block, emptying the queue.
void acars_check_blocks(AcarsChannel& ch);
// Repairs: true when the block's bytes now give a zero syndrome (or one of a lone error inside the
// CRC bytes). positions are indexes into text; count is 1 to 3.
bool acars_fix_parity_errors(AcarsBlock& b, std::uint16_t syndrome, const int* positions, int count);
bool acars_fix_crc_errors(AcarsBlock& b, std::uint16_t syndrome);
void acars_output_message(AcarsChannel& ch, const AcarsBlock& b);
void acars_log_message(AcarsChannel& ch, const AcarsMessage& m);
// True when a rule for the message's label matched its text; fields then holds what it names.
bool acars_parse_label(const AcarsMessage& m, AcarsAirportFields& fields);
bool acars_parse_schedule(const char* text, AcarsAirportFields& fields);

// The CRC: reflected CRC-16 with the CCITT polynomial (0x8408), from 0, low byte sent first.
std::uint16_t acars_crc_table(int index);
std::uint16_t acars_crc_update(std::uint16_t crc, std::uint8_t byte);
// S(m, bit): the syndrome of one flipped bit in a byte followed by m more checked bytes.
std::uint16_t acars_bit_syndrome(int m, int bit);

// The text of a message's log block, as appended to "AcarsLog.txt" (each "\n" becomes CR LF there).
std::string acars_format_message(const AcarsMessage& m);
