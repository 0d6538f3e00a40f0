#pragma once
// CAdsbDecoder: Mode S replies and ADS-B extended squitters at 1090 MHz from the raw 8-bit I/Q
// bytes of an RTL-SDR at 2,000,000 samples/s (one sample per half microsecond). For each block it
// computes magnitudes, searches the 8 us preamble, slices 56 or 112 pulse-position bits, checks the
// 24-bit parity with single-bit repair (DF 11, 17) and address recovery (the others), decodes the
// fields, keeps the aircraft table with global CPR positions, and returns one description per
// accepted message. It runs on the demodulation agent's thread; the user interface reads the
// aircraft table (under the table's lock) and toggles the print switch.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoders/adsb/adsb_aircraft_table.h"
#include "decoders/adsb/adsb_clock.h"
#include "decoders/adsb/adsb_console.h"
#include "signal/agents/demod_owner.h"

// One decoded message.
struct AdsbMessage {
    std::uint8_t bytes[14] = {};
    int df = 0;            // downlink format, 5 bits
    int bits = 0;          // 56 or 112
    std::uint32_t parity = 0;  // the last 24 bits as received (after a repair: the checksum)
    bool crcOk = false;
    int repairedBit = -1;  // -1: none
    std::uint8_t address[3] = {};
    int ca = 0;  // capability (DF 11, 17)
    int fs = 0;  // flight status (DF 4, 5, 20, 21): the same 3 bits
    int dr = 0;
    int um = 0;
    int squawk = 0;  // four octal digits read as a decimal number
    int altitude = 0;
    bool altitudeMeters = false;
    int meType = 0;
    int meSubtype = 0;
    int aircraftType = 0;  // 0 to 3
    char flight[9] = {};
    bool odd = false;
    bool utc = false;
    int rawLatitude = 0;   // 17 bits
    int rawLongitude = 0;  // 17 bits
    int ewDirection = 0;
    int ewVelocity = 0;
    int nsDirection = 0;
    int nsVelocity = 0;
    int verticalRateSource = 0;
    int verticalRateSign = 0;
    int verticalRate = 0;
    int speed = 0;
    int heading = 0;
    int headingStatus = 0;
    std::string timeText;  // "Www Mmm dd hh:mm:ss yyyy\n" of the message
};

class CAdsbDecoder final : public IAdsbBlockDecoder {
public:
    static constexpr int kBlockValues = 32768;       // bytes of one block: I, Q, I, Q, ...
    // Bytes carried from one block to the next (240 magnitudes): exactly the start positions the
    // scan of a block cannot test, since a reply needs 240 magnitudes from its start.
    static constexpr int kTailBytes = 480;
    static constexpr int kBufferBytes = kBlockValues + kTailBytes;
    static constexpr int kMagnitudes = kBufferBytes / 2;
    static constexpr int kScanSpan = 240;            // magnitudes from a start to past the last bit
    static constexpr int kPreambleSamples = 16;      // 8 us
    static constexpr int kLongBits = 112;
    static constexpr int kShortBits = 56;
    static constexpr int kSignalThreshold = 765;     // mean |a - b| per half bit period, x 2
    static constexpr int kRepeatDelta = 256;         // a bit closer than this repeats the one before
    static constexpr int kMagnitudeSide = 129;       // |I - 127| and |Q - 127| run 0 to 128
    static constexpr int kMagnitudeScale = 360;
    static constexpr int kAddressCacheEntries = 1024;
    static constexpr std::int64_t kAddressCacheSeconds = 60;
    static constexpr int kCprPairWindowMs = 10000;
    static constexpr std::uint32_t kCrcGenerator = 0x1FFF409;  // x^24 + ... + x^3 + 1
    static constexpr const char* kInteractiveFile = "adsb-interactive.txt";
    static constexpr const char* kInteractiveHeader =
        "ICAO\tFlightNumber\tAlt\tSpeed\tAngle\tLatitude\tLongitude\tMCount\tLastMsg\tMessageTime\n";

    // The table is the user interface's; a null clock or console uses the system's.
    explicit CAdsbDecoder(AdsbAircraftTable& table, const IAdsbClock* clock = nullptr,
                          IAdsbConsole* console = nullptr);
    ~CAdsbDecoder() override;
    CAdsbDecoder(const CAdsbDecoder&) = delete;
    CAdsbDecoder& operator=(const CAdsbDecoder&) = delete;

    // ---- IAdsbBlockDecoder ----
    // Writes the header of "adsb-interactive.txt" when the file is absent, turns printing on and
    // allocates the tables (which empties the aircraft table and the address cache).
    int Setup() override;
    void Release() override;
    bool IsSetUp() const override { return !samples_.empty(); }
    // count I/Q pairs of byte values 0 to 255 (at most kBlockValues / 2); the descriptions of the
    // accepted messages, each followed by "\r\n", or an empty text. Nothing while not set up.
    std::string ProcessBlock(const double* i, const double* q, int count) override;

    // ---- the print switch (on after construction and after every Setup) ----
    void SetPrint(bool on) { print_.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool Print() const { return print_.load(std::memory_order_relaxed) != 0; }
    void TogglePrint() { print_.fetch_xor(1, std::memory_order_relaxed); }

    // ---- the steps, public so that tests reach each one ----
    // Scans magnitudes m[0..count) and returns the block's text.
    std::string DetectMessages(std::uint16_t* m, int count);
    // 1 or -1 when the pulses around m[0] suggest the reply sits between two samples; 0 when not.
    // Reads m[-1] to m[10].
    static int CheckPhase(const std::uint16_t* m);
    // The CRC of the message's data part: the XOR of the table entries of its set bits.
    std::uint32_t Checksum(const std::uint8_t* bytes, int bits) const;
    // Flips the one bit (0 to bits - 1) that makes the parity good and returns it; -1 when none does.
    int FixSingleBit(std::uint8_t* bytes, int bits) const;
    // Address/parity messages: the address is the checksum XOR the parity field; accepted (true,
    // and the message's address set) when that address was heard in a good DF 11 or 17 in the
    // last 60 s.
    bool RecoverAddress(AdsbMessage& msg) const;
    // Whether RecoverAddress would accept the message, leaving it as it is.
    bool RecoverAddressOfCopy(const AdsbMessage& msg) const;
    AdsbMessage DecodeMessage(const std::uint8_t* bytes);
    // An accepted message updates the aircraft table; with printing on its description and
    // "\r\n" are returned. A message with a bad CRC gives an empty text.
    std::string HandleMessage(AdsbMessage& msg);
    // The message's description (file form); the standard-output form goes to the console.
    std::string FormatMessage(const AdsbMessage& msg);
    static const char* MeTypeName(int type, int subtype);
    static const char* CapabilityName(int ca);
    static const char* FlightStatusName(int fs);
    // The number of CPR longitude zones at the latitude (degrees): 59 near the equator, 1 from 87.
    static int CprZoneCount(double latitude);
    // The standard transition latitudes, 58 of them: NL drops by one at each.
    static const std::array<double, 58>& CprTransitionLatitudes();
    static std::uint32_t AddressHash(std::uint32_t address);
    std::uint32_t CrcEntry(int k) const { return crcTable_[static_cast<std::size_t>(k)]; }
    std::uint16_t Magnitude(int i, int q) const { return magnitudeTable_[static_cast<std::size_t>(i * kMagnitudeSide + q)]; }

private:
    struct CacheEntry {
        std::uint32_t address = 0;
        std::int64_t seconds = 0;
    };

    void AllocTables();
    void UpdateAircraft(AdsbMessage& msg);
    void RememberAddress(std::uint32_t address);

    AdsbAircraftTable& table_;
    std::unique_ptr<CAdsbSystemClock> ownClock_;
    std::unique_ptr<CBufferedStdout> ownConsole_;
    const IAdsbClock* clock_;
    IAdsbConsole* console_;
    std::atomic<int> print_{1};
    std::array<std::uint32_t, kLongBits> crcTable_{};
    // Allocated by Setup, freed by Release.
    std::vector<std::uint8_t> samples_;   // the tail of the previous block, then the new block
    std::vector<std::uint16_t> magnitudes_;
    std::vector<std::uint16_t> magnitudeTable_;  // [|I - 127|][|Q - 127|]
    std::vector<CacheEntry> addressCache_;
    std::array<std::uint16_t, 2 * kLongBits> savedMagnitudes_{};
};
