#pragma once
// Collects the demodulator's callbacks so that tests can compare whole report lists.

#include <cstdint>
#include <ostream>
#include <vector>

#include "modesdemod/plovenix.h"

namespace modesdemod_test {

struct Report {
    std::vector<std::uint8_t> bytes;
    std::uint32_t address = 0;
    int status = -1;
    std::int64_t index = -1;

    bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Report& r) {
    os << "{";
    for (std::uint8_t b : r.bytes) {
        const char* digits = "0123456789ABCDEF";
        os << digits[b >> 4] << digits[b & 15];
    }
    return os << " address " << r.address << " status " << r.status << " index " << r.index << "}";
}

struct Recorder {
    std::vector<Report> reports;

    static int Callback(const std::uint8_t* message, int length, std::uint32_t address, int status,
                        std::int64_t sampleIndex, void* user) {
        auto* self = static_cast<Recorder*>(user);
        self->reports.push_back(Report{std::vector<std::uint8_t>(message, message + length), address, status, sampleIndex});
        return 0;
    }
};

// Runs samples through a fresh demodulator in pieces of the given sizes (repeated until all
// samples are used); an empty list means one call.
inline std::vector<Report> Demodulate(int n, const std::vector<std::int16_t>& samples,
                                      const std::vector<int>& pieces = {}) {
    Recorder recorder;
    plovenix_state* state = plovenix_create(n, &Recorder::Callback, &recorder);
    if (state == nullptr) return {};
    std::size_t at = 0;
    std::size_t piece = 0;
    while (at < samples.size()) {
        const std::size_t left = samples.size() - at;
        std::size_t size = pieces.empty() ? left : static_cast<std::size_t>(pieces[piece++ % pieces.size()]);
        if (size > left) size = left;
        plovenix_process(state, samples.data() + at, static_cast<int>(size));
        at += size;
    }
    plovenix_delete(state);
    return recorder.reports;
}

// Sample index at which an error-free reply whose first pulse starts exactly at sample `start`
// is first found: the window's last sample, pulled back by the largest misalignment that still
// leaves every pulse chip with more energy than its neighbours (ceil(n / 2) - 1 samples).
inline std::int64_t FirstHitIndex(std::int64_t start, int n) {
    return start + 240 * static_cast<std::int64_t>(n) - (n + 1) / 2;
}

}  // namespace modesdemod_test
