#include "signal/sources/wave_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/regular_file.h"

namespace {

constexpr std::uint64_t kRiffHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kFmtBodyBytes = 16;
// Data is read into its buffer in pieces of this size.
constexpr std::size_t kReadPieceBytes = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens path for reading only when it is a regular file, and gives its size. The open does not
// block, so a named pipe or a device chosen as the recording is refused at once instead of waiting
// for a writer.
FilePtr OpenWithSize(const std::string& path, std::uint64_t& bytes) {
    FilePtr file(platform::OpenRegularFile(path, platform::FileAccess::Read));
    struct stat st {};
    if (!file || ::fstat(::fileno(file.get()), &st) != 0) return nullptr;
    bytes = static_cast<std::uint64_t>(st.st_size);
    return file;
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadExact(std::FILE* f, std::uint8_t* buf, std::size_t n) { return std::fread(buf, 1, n, f) == n; }

bool SeekTo(std::FILE* f, std::uint64_t offset) {
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Walks the chunks from offset pos up to end by their sizes and calls onData(body offset, bytes)
// for each "data" chunk, with the bytes that lie before end (a chunk cut short by the end gives
// only those); any other chunk is skipped unread. The walk stops when onData returns false.
template <typename OnData>
void WalkDataChunks(std::FILE* f, std::uint64_t pos, std::uint64_t end, OnData onData) {
    std::uint8_t chunk[kChunkHeaderBytes];
    while (pos + kChunkHeaderBytes <= end) {
        if (!SeekTo(f, pos) || !ReadExact(f, chunk, sizeof chunk)) return;
        const std::uint64_t size = Le32(chunk + 4);
        const std::uint64_t body = pos + kChunkHeaderBytes;
        const std::uint64_t present = std::min(size, end - body);
        if (std::memcmp(chunk, "data", 4) == 0 && present > 0 && !onData(body, present)) return;
        pos = body + size + (size & 1u);
    }
}

}  // namespace

void CWave::Close() {
    std::vector<std::uint8_t>().swap(data_);
}

WaveLoadStatus CWave::Load(const std::string& path, std::uint64_t maxDataBytes) {
    Close();
    formatTag_ = 0;
    channels_ = 0;
    sampleRate_ = 0;
    bitsPerSample_ = 0;

    std::uint64_t fileBytes = 0;
    FilePtr file = OpenWithSize(path, fileBytes);
    if (!file) return WaveLoadStatus::CannotOpen;

    std::uint8_t header[kRiffHeaderBytes];
    if (!ReadExact(file.get(), header, sizeof header)) return WaveLoadStatus::NotWave;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        return WaveLoadStatus::NotWave;
    }
    // The walk ends at the end of the file or at the end the RIFF size gives, whichever comes first.
    const std::uint64_t end = std::min<std::uint64_t>(fileBytes, kChunkHeaderBytes + Le32(header + 4));

    // The first chunk must be the format chunk, whole inside the file.
    std::uint8_t chunk[kChunkHeaderBytes];
    if (!ReadExact(file.get(), chunk, sizeof chunk)) return WaveLoadStatus::BadFormat;
    const std::uint32_t fmtBytes = Le32(chunk + 4);
    std::uint8_t fmt[kFmtBodyBytes];
    if (std::memcmp(chunk, "fmt", 3) != 0 || fmtBytes < kFmtBodyBytes ||
        kRiffHeaderBytes + kChunkHeaderBytes + fmtBytes > fileBytes || !ReadExact(file.get(), fmt, sizeof fmt)) {
        return WaveLoadStatus::BadFormat;
    }
    formatTag_ = Le16(fmt);
    channels_ = Le16(fmt + 2);
    sampleRate_ = Le32(fmt + 4);
    bitsPerSample_ = Le16(fmt + 14);
    if (formatTag_ != kFormatPcm) return WaveLoadStatus::BadFormat;
    if (channels_ != kIqChannels) return WaveLoadStatus::NotTwoChannels;

    // Every chunk body is followed by a pad byte when its size is odd.
    const std::uint64_t first = kRiffHeaderBytes + kChunkHeaderBytes + fmtBytes + (fmtBytes & 1u);

    // First the sizes, so that the data is read straight into a buffer of its final size: growing
    // it piece by piece would at times hold close to twice the data.
    std::uint64_t total = 0;
    WalkDataChunks(file.get(), first, end, [&](std::uint64_t, std::uint64_t bytes) {
        total += bytes;
        return total <= maxDataBytes;
    });
    if (total > maxDataBytes) return WaveLoadStatus::TooLarge;

    data_.resize(static_cast<std::size_t>(total));
    std::uint64_t filled = 0;
    WalkDataChunks(file.get(), first, end, [&](std::uint64_t body, std::uint64_t bytes) {
        std::uint64_t left = std::min(bytes, total - filled);
        if (!SeekTo(file.get(), body)) return false;
        while (left > 0) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, kReadPieceBytes));
            const std::size_t got = std::fread(data_.data() + filled, 1, piece, file.get());
            filled += got;
            left -= got;
            if (got != piece) return false;
        }
        return filled < total;
    });
    // Only a file that shrank while it was read holds less than its chunks gave.
    if (filled < total) {
        data_.resize(static_cast<std::size_t>(filled));
        data_.shrink_to_fit();
    }
    return WaveLoadStatus::Ok;
}

bool CWave::ReadValues(std::uint64_t first, std::size_t count, std::uint16_t* out) const {
    const std::uint64_t bytesPerValue = bitsPerSample_ == 16 ? 2 : bitsPerSample_ == 8 ? 1 : 0;
    if (bytesPerValue == 0) return false;
    const std::uint64_t values = data_.size() / bytesPerValue;
    if (first > values || count > values - first) return false;
    const std::uint8_t* p = data_.data() + first * bytesPerValue;
    if (bytesPerValue == 2) {
        for (std::size_t k = 0; k < count; ++k) out[k] = Le16(p + 2 * k);
    } else {
        for (std::size_t k = 0; k < count; ++k) out[k] = p[k];
    }
    return true;
}
