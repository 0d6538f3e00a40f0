#pragma once
// What the ACARS tests share: a channel set up on a table of its own in a temporary working
// directory (where "AcarsLog.txt" goes), fed bytes straight into the byte state machine or audio
// into the demodulator, and a recorder of scatter batches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "decoders/acars/acars_channel.h"
#include "tests/gen/acars_signal.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

namespace acars_test {

class ScatterRecorder : public IScatterSink {
public:
    bool AddPoints(const double* x, const double* y, int n) override {
        batches.push_back(n);
        if (n > 0) {
            lastX.assign(x, x + n);
            lastY.assign(y, y + n);
        }
        return true;
    }
    std::vector<int> batches;
    std::vector<double> lastX, lastY;
};

class AcarsTest : public ::testing::Test {
protected:
    void SetUp() override { acars_init_channel(ch, &table); }

    // The bytes of a transmission from its first SYN, as the demodulator would hand them over.
    static std::vector<std::uint8_t> FromSyn(const gen::AcarsBurst& burst) {
        return {burst.bytes.begin() + 2, burst.bytes.end()};
    }
    void FeedBytes(const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t b : bytes) acars_decode_byte(ch, b);
    }
    void FeedFrame(const gen::AcarsFrame& f) { FeedBytes(FromSyn(gen::MakeAcarsBurst(f))); }
    // Audio through the decode step's cut: chunks of 1024 (the last one padded with silence).
    static void FeedChunks(AcarsChannel& channel, const std::vector<double>& audio) {
        std::vector<double> chunk(kAcarsChunk);
        for (std::size_t i = 0; i < audio.size(); i += kAcarsChunk) {
            std::fill(chunk.begin(), chunk.end(), 0.0);
            for (std::size_t k = 0; k < chunk.size() && i + k < audio.size(); ++k) chunk[k] = audio[i + k];
            channel.DemodulateBlock(chunk.data(), kAcarsChunk);
        }
    }
    void FeedAudio(const std::vector<double>& audio) { FeedChunks(ch, audio); }

    // The records stored since the last call, in table order.
    std::vector<AcarsMessageRecord> Records() {
        std::vector<AcarsMessageTable::Row> rows;
        table.CopyChanged(rows);
        std::vector<AcarsMessageRecord> out;
        for (const auto& r : rows) out.push_back(r.record);
        return out;
    }
    std::string Log() const { return ReadBytes(kAcarsLogFileName); }
    std::string Status() { return std::string(table.CopyStatus().sync.View()); }

    ScopedTempCwd cwd;
    AcarsMessageTable table;
    AcarsChannel ch;
};

}  // namespace acars_test
