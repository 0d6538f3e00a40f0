#pragma once
// What the ADS-B decoder tests share: a clock set by hand, a console that keeps its text, and
// helpers that run generated I/Q bytes through ProcessBlock in ring-sized blocks.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "decoders/adsb/adsb_decoder.h"
#include "platform/clock_text.h"
#include "tests/gen/modes_frames.h"

namespace adsbtest {

class FakeClock final : public IAdsbClock {
public:
    std::int64_t NowSeconds() const override { return seconds; }
    int NowMinuteMs() const override { return minuteMs; }
    std::string LocalTimeText(std::int64_t s) const override {
        const std::time_t t = static_cast<std::time_t>(s);
        std::tm tm{};
        gmtime_r(&t, &tm);
        return platform::FormatCtime(tm);
    }
    std::int64_t seconds = 1700000000;  // Tue Nov 14 22:13:20 2023 UTC
    int minuteMs = 20000;
};

class KeptConsole final : public IAdsbConsole {
public:
    void Write(std::string_view text) override { pending += text; }
    void Flush() override {
        flushed += pending;
        pending.clear();
        ++flushes;
    }
    std::string pending;
    std::string flushed;
    int flushes = 0;
};

inline constexpr int kBlockPairs = CAdsbDecoder::kBlockValues / 2;

// Feeds the bytes (I, Q interleaved; padded with 127 to whole blocks) block by block; returns the
// text of each block.
inline std::vector<std::string> FeedBytes(CAdsbDecoder& dec, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> texts;
    std::vector<double> i(kBlockPairs), q(kBlockPairs);
    const std::size_t pairs = bytes.size() / 2;
    for (std::size_t start = 0; start < pairs; start += kBlockPairs) {
        for (int k = 0; k < kBlockPairs; ++k) {
            const std::size_t at = start + static_cast<std::size_t>(k);
            i[static_cast<std::size_t>(k)] = at < pairs ? bytes[2 * at] : 127.0;
            q[static_cast<std::size_t>(k)] = at < pairs ? bytes[2 * at + 1] : 127.0;
        }
        texts.push_back(dec.ProcessBlock(i.data(), q.data(), kBlockPairs));
    }
    return texts;
}

inline std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t;
    return all;
}

inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The replies as I/Q bytes over the given number of blocks.
inline std::vector<std::uint8_t> Signal(const std::vector<gen::ModeSReply>& replies, int blocks = 1,
                                        double noiseRms = 0.0, double phase = 0.7) {
    gen::ModeSIqOptions o;
    o.samples = static_cast<std::size_t>(blocks) * kBlockPairs;
    o.noiseRms = noiseRms;
    o.carrierPhase = phase;
    return gen::ModeSIqBytes(o, replies);
}

}  // namespace adsbtest
