#pragma once
// The pure arithmetic of the stream agent: source samples to ring-1 floats, the DC blocker, and each
// source's raw block as a ring-1 block. No thread, lock or buffer of its own: callers pass the blocks.

#include <array>
#include <cstddef>
#include <cstdint>

namespace sources {

// Values per ring-1 block: 16,384 complex samples as interleaved I, Q float32.
inline constexpr std::size_t kBlockValues = 32768;
inline constexpr std::size_t kBlockPairs = kBlockValues / 2;

// The 256-entry table of unsigned 8-bit samples: entry i = (i - 128) / 127, so 128 is 0.0 and 255
// exactly 1.0.
class CSampleTable {
public:
    static constexpr double kStep = 0.007874015748031496;  // 1 / 127
    CSampleTable();
    double operator[](std::size_t i) const { return table_[i]; }

private:
    std::array<double, 256> table_{};
};

// One-pole DC blocker over interleaved I/Q pairs: each pair moves the running means 1e-5 of the way
// toward itself, and the updated means are subtracted.
class CDcBlocker {
public:
    static constexpr double kCoefficient = 0.00001;
    void Reset() { meanI_ = 0.0; meanQ_ = 0.0; }
    // In place over `pairs` I/Q pairs.
    void Process(float* iq, std::size_t pairs);
    double MeanI() const { return meanI_; }
    double MeanQ() const { return meanQ_; }

private:
    double meanI_ = 0.0;
    double meanQ_ = 0.0;
};

// Unsigned 8-bit values through the table.
void ConvertU8(const CSampleTable& table, const std::uint8_t* in, std::size_t count, float* out);
// Unsigned 8-bit values as their raw value 0..255 (the ADS-B path).
void ConvertU8Raw(const std::uint8_t* in, std::size_t count, float* out);
// Words 0..255 (an 8-bit file widened to words) through the table; larger words are masked to 8 bits.
void ConvertWidenedU8(const CSampleTable& table, const std::uint16_t* in, std::size_t count, float* out);
// Signed 16-bit values (held as their 16-bit pattern) scaled by 2^-15.
void ConvertS16Scaled(const std::uint16_t* in, std::size_t count, float* out);
// Signed 16-bit values unscaled (the network receiver).
void ConvertS16Raw(const std::int16_t* in, std::size_t count, float* out);

// Each source's raw block as one ring-1 block of kBlockValues floats.
// An RTL-SDR read of kBlockValues bytes: through the table and the DC blocker, or, for the ADS-B
// decoder, which works on the raw magnitudes, as the byte values 0..255 without DC removal.
void RtlBlockToRing(const CSampleTable& table, CDcBlocker& dc, const std::uint8_t* bytes, bool rawMagnitudes,
                    float* out);
// Half a file read (kBlockValues words): an 8-bit file's words through the table, a 16-bit file's
// scaled by 2^-15; then the DC blocker.
void FileHalfToRing(const CSampleTable& table, CDcBlocker& dc, const std::uint16_t* words, bool eightBit,
                    float* out);
// A network block of kBlockValues int16 values, unscaled and without DC removal.
void NetBlockToRing(const std::int16_t* values, float* out);
// A captured sound-card block of `count` (at most kBlockValues) mono samples in the first positions;
// the rest of the block is 0.
void SoundBlockToRing(const float* samples, std::size_t count, float* out);

}  // namespace sources
