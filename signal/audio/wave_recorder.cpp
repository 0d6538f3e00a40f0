/*
 * Collects 16-bit samples in one fixed buffer and writes them as a WAVE file when the recording
 * ends. The first append starts a recording and fixes its name and rate; Finish saves and frees
 * the buffer, and an append that would pass the limit does both before starting the next file.
 */
#include "signal/audio/wave_recorder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/le_bytes.h"
#include "platform/regular_file.h"


CWaveRecorder::CWaveRecorder() : clock_([] { return std::time(nullptr); }) { ::mkdir("Records", 0755); }

std::string CWaveRecorder::MakeRecordName(std::time_t when) const {
    std::tm tm{};
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
    if (localtime_r(&when, &tm)) {
        y = tm.tm_year + 1900;
        mo = tm.tm_mon + 1;
        d = tm.tm_mday;
        h = tm.tm_hour;
        mi = tm.tm_min;
        s = tm.tm_sec;
    }
    char buf[512];
    // The prefix is a mode name of ours; it is an argument, never the format.
    std::snprintf(buf, sizeof buf, "Records//%s__%d_%d_%d__%d_%d_%d.wav", prefix_.c_str(), y, mo, d, h, mi, s);
    return buf;
}

void CWaveRecorder::StartRecording(int rate) {
    buffer_.reset(new std::int16_t[kBufferSamples]);
    fileName_ = MakeRecordName(clock_());
    rate_ = rate;
    count_ = 0;
    recording_ = true;
}

void CWaveRecorder::AppendSamples(const std::int16_t* samples, int n, int rate) {
    if (n <= 0 || rate <= 0) return;
    // With n capped at the per-file limit, a block always fits a freshly started buffer, so the
    // copy below cannot run past its end.
    n = std::min(n, kMaxSamplesPerFile);
    if (!recording_) {
        StartRecording(rate);
    } else if (count_ + n > kMaxSamplesPerFile) {
        // A block is never split: with 2,879,900 samples held, 160 more would make 2,880,060, so
        // the file closes at 2,879,900 and the block opens the next one.
        Finish();
        StartRecording(rate);
    }
    std::memcpy(buffer_.get() + count_, samples, static_cast<std::size_t>(n) * sizeof(std::int16_t));
    count_ += n;
}

void CWaveRecorder::Finish() {
    if (recording_) SaveFile();
    buffer_.reset();
    count_ = 0;
    recording_ = false;
}

std::vector<std::uint8_t> CWaveRecorder::MakeFileBytes(const std::int16_t* samples, int count, int rate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(count) * 2u;
    std::vector<std::uint8_t> v;
    v.reserve(44 + dataBytes);
    platform::PutPcmWaveHeader(v, 1, rate, 16, dataBytes);
    for (int i = 0; i < count; ++i) platform::PutLe16(v, static_cast<std::uint16_t>(samples[i]));
    return v;
}

bool CWaveRecorder::SaveFile() {
    // The rate test comes first to keep the division valid. At 8000 Hz, 4000 samples last exactly
    // 0.5 s and are written; 3999 are not.
    if (rate_ <= 0 || static_cast<double>(count_) / rate_ < kMinSeconds) return false;
    std::FILE* f = platform::OpenRegularFile(fileName_, platform::FileAccess::Replace);
    if (!f) return false;
    const std::vector<std::uint8_t> bytes = MakeFileBytes(buffer_.get(), count_, rate_);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered data may only reach the disk then.
    return std::fclose(f) == 0 && ok;
}
