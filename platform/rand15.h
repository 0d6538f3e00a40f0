#pragma once
// A seedable stand-in for the C runtime's rand(): values 0 to 32767, the same sequence for the
// same seed on every platform (a 32-bit linear congruential generator, the top bits kept).

#include <cstdint>

namespace platform {

class Rand15 {
public:
    explicit Rand15(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state_;
};

}  // namespace platform
