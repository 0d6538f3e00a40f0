#pragma once
// What the MPT-1327 decoder tests share: recording stand-ins for the main window, the scatter
// window and the clock, and a decoder wired to them with its logs in a private folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "decoders/mpt1327/mpt_decoder.h"
#include "tests/gen/mpt_codeword.h"
#include "tests/support/temp_dir.h"

namespace mpt_test {

class RecordingNotify : public IMptNotify {
public:
    void PostChannelInfo(int traffic, int control) override { channelInfo.emplace_back(traffic, control); }
    void PostNetId(int id) override { netIds.push_back(id); }
    std::vector<std::pair<int, int>> channelInfo;
    std::vector<int> netIds;
};

class RecordingScatter : public IScatterSink {
public:
    bool AddPoints(const double* x, const double* y, int n) override {
        counts.push_back(n);
        for (int i = 0; i < n; ++i) {
            xs.push_back(x[i]);
            ys.push_back(y ? y[i] : 0.0);
        }
        return true;
    }
    std::vector<int> counts;
    std::vector<double> xs, ys;
};

// Tuesday 2 January 2024, 03:04:05.
class FixedClock : public IMptClock {
public:
    std::tm LocalNow() override {
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 0;
        t.tm_mday = 2;
        t.tm_wday = 2;
        t.tm_hour = 3;
        t.tm_min = 4;
        t.tm_sec = 5;
        return t;
    }
};
inline constexpr const char* kFixedTimeText = "Tue Jan 02 03:04:05 2024";

class DecoderTest : public ::testing::Test {
protected:
    DecoderTest() {
        dec.SetCallTable(&table);
        dec.SetNotify(&notify);
        dec.SetScatterSink(&scatter);
        dec.SetClock(&clock);
        MptOutputFiles files;
        files.decoded = DecodedPath();
        files.voice = VoicePath();
        dec.SetOutputFiles(files);
        EXPECT_EQ(dec.Init(12000.0), 1);
    }

    std::string DecodedPath() const { return dir.File("mptDecOut.txt"); }
    std::string VoicePath() const { return dir.File("mptVoiceOut.txt"); }
    std::string Decoded() const { return ReadBytes(DecodedPath()); }
    std::string Voice() const { return ReadBytes(VoicePath()); }

    void Bits(const std::vector<int>& bits) {
        for (int b : bits) dec.HandleBit(b);
    }
    void Codeword(std::uint64_t c) { Bits(gen::MptBits(c)); }
    // One control-channel slot: the system codeword of sys, then the address codeword. The
    // decoder's texts afterwards are those of the address codeword's last bit.
    void Slot(std::uint64_t address, int sys = 0x1234, std::uint16_t pattern = gen::kMptSync) {
        Codeword(SystemCodeword(sys, pattern));
        Codeword(address);
    }
    // Solving the CCS field takes a search: each system codeword is solved once.
    std::uint64_t SystemCodeword(int sys, std::uint16_t pattern) {
        const auto key = std::make_pair(sys, static_cast<int>(pattern));
        auto it = systemCodewords_.find(key);
        if (it == systemCodewords_.end()) it = systemCodewords_.emplace(key, gen::MptSystemCodeword(sys, pattern)).first;
        return it->second;
    }
    std::vector<MptCallTable::Row> Changed() {
        std::vector<MptCallTable::Row> rows;
        table.CopyChanged(rows);
        return rows;
    }

    TempDir dir;
    MptCallTable table;
    RecordingNotify notify;
    RecordingScatter scatter;
    FixedClock clock;
    CMptDecoder dec;

private:
    std::map<std::pair<int, int>, std::uint64_t> systemCodewords_;
};

}  // namespace mpt_test
