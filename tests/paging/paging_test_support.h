#pragma once
// What the paging tests share: a decoder on a table of its own with a fixed clock in UTC, and the
// rows it has stored.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "decoders/paging/paging_decoder.h"

namespace paging_test {

// 2024-03-05 12:34:56 UTC.
inline constexpr std::time_t kFixedTime = 1709642096;
inline std::time_t FixedClock() { return kFixedTime; }

struct Row {
    std::string code, time, date, mode, type, bitrate, message;
    bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.code << "|" << r.time << "|" << r.date << "|" << r.mode << "|" << r.type << "|" << r.bitrate
              << "|" << r.message << "}";
}

class DecoderHarness {
public:
    DecoderHarness() : table(std::make_unique<PocsagMessageTable>()), decoder(std::make_unique<CPagingDecoder>(*table)) {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        decoder->SetClock(&FixedClock);
        decoder->Reset();
    }

    void Bits(const std::vector<int>& bits) {
        for (int b : bits) decoder->HandleBit(b);
    }
    // Samples in calls of 4096, the last zero-padded, each multiplied by scale as the feeding thread
    // does (64 on the decode thread, 128 from the sound card).
    template <typename T>
    void Samples(const std::vector<T>& x, double scale) {
        std::vector<double> block(CPagingDecoder::kBlockSamples);
        for (std::size_t start = 0; start < x.size(); start += block.size()) {
            for (std::size_t k = 0; k < block.size(); ++k)
                block[k] = start + k < x.size() ? static_cast<double>(x[start + k]) * scale : 0.0;
            decoder->ProcessSamples(block.data(), static_cast<int>(block.size()));
        }
    }
    // The records stored since the last call, in table order.
    std::vector<Row> Rows() {
        std::vector<PocsagMessageTable::Row> changed;
        table->CopyChanged(changed);
        std::vector<Row> rows;
        for (const auto& c : changed) {
            const PocsagMessageRecord& r = c.record;
            rows.push_back({std::string(r.code.View()), std::string(r.time.View()), std::string(r.date.View()),
                            std::string(r.mode.View()), std::string(r.type.View()), std::string(r.bitrate.View()),
                            r.message});
        }
        return rows;
    }

    std::unique_ptr<PocsagMessageTable> table;
    std::unique_ptr<CPagingDecoder> decoder;
};

}  // namespace paging_test
