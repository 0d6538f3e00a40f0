#pragma once
// CWave as the reader of the file source: loads a whole RIFF WAVE I/Q recording into memory.
// Every size in the file is outside input: chunks are walked by their sizes only as far as the file
// and the RIFF size both reach, so the data buffer, taken once at the size the data chunks give,
// never exceeds the file; and the data total is capped so that byte positions stay 32-bit
// quantities.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class WaveLoadStatus {
    Ok,
    CannotOpen,      // the file could not be opened, or is not a regular file
    NotWave,         // no 12-byte "RIFF" .. "WAVE" header
    BadFormat,       // the first chunk is not a PCM "fmt" chunk of at least 16 bytes
    NotTwoChannels,  // the format does not have the two channels of I and Q
    TooLarge,        // more sample data than the cap
};

class CWave {
public:
    // The most sample data a file may hold: 2 GB (2^31 bytes).
    static constexpr std::uint64_t kMaxDataBytes = std::uint64_t{1} << 31;
    static constexpr std::uint16_t kFormatPcm = 1;
    // Interleaved I and Q values.
    static constexpr std::uint16_t kIqChannels = 2;

    // Releases what was loaded, then loads path. On any status but Ok nothing stays loaded except
    // the format fields read so far.
    WaveLoadStatus Load(const std::string& path, std::uint64_t maxDataBytes = kMaxDataBytes);
    void Close();

    std::uint16_t FormatTag() const { return formatTag_; }
    std::uint16_t Channels() const { return channels_; }
    std::uint32_t SampleRate() const { return sampleRate_; }
    std::uint16_t BitsPerSample() const { return bitsPerSample_; }
    // The concatenated bytes of every "data" chunk, in file order.
    const std::vector<std::uint8_t>& Data() const { return data_; }
    std::uint64_t DataBytes() const { return data_.size(); }

    // Copies `count` sample values starting at value `first` into out as 16-bit words: 16-bit files
    // give each little-endian value's bit pattern, 8-bit files each byte widened to 0..255. False,
    // with nothing copied, when the range is not wholly inside the data or the depth is neither.
    bool ReadValues(std::uint64_t first, std::size_t count, std::uint16_t* out) const;

private:
    std::uint16_t formatTag_ = 0;
    std::uint16_t channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint16_t bitsPerSample_ = 0;
    std::vector<std::uint8_t> data_;
};
