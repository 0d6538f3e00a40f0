#pragma once
// The one reader of air bit fields for every upper layer: bits one per byte, most significant bit
// of a field first. Every position and length comes from radio data, so a read outside the bits
// never touches memory outside them: such bits read as 0 and the reader remembers that it
// happened (Overrun), which lets a decoder tell a short PDU from one whose fields are really 0.

#include <cstdint>

class TetraBitReader {
public:
    TetraBitReader() = default;
    // bits may be null only with count 0. A negative count is taken as 0.
    TetraBitReader(const std::uint8_t* bits, int count) : bits_(bits), count_(count > 0 && bits ? count : 0) {}

    int Size() const { return count_; }
    bool Overrun() const { return overrun_; }

    // One bit (0 or 1); 0 outside the bits.
    unsigned Bit(long long position) const {
        if (position < 0 || position >= count_) {
            overrun_ = true;
            return 0;
        }
        return bits_[position] & 1u;
    }
    // width bits from first (width 0 to 32; a wider request reads its last 32 bits).
    std::uint32_t Field(long long first, int width) const { return static_cast<std::uint32_t>(Field64(first, width)); }
    // width bits from first (width 0 to 64).
    std::uint64_t Field64(long long first, int width) const {
        std::uint64_t value = 0;
        if (width <= 0) return 0;
        if (width > 64) {
            first += width - 64;
            width = 64;
        }
        for (int i = 0; i < width; ++i) value = (value << 1) | Bit(first + i);
        return value;
    }
    // The bits from start for length bits, as a reader of their own: a part that reaches past
    // these bits is cut off (and marks this reader), and reads past its end read 0.
    TetraBitReader Part(long long start, long long length) const {
        if (start < 0 || length < 0 || start > count_ || length > count_ - start) overrun_ = true;
        if (start < 0) {
            length += start;
            start = 0;
        }
        if (start > count_) start = count_;
        if (length < 0) length = 0;
        if (length > count_ - start) length = count_ - start;
        return TetraBitReader(bits_ ? bits_ + start : nullptr, static_cast<int>(length));
    }
    // The bits themselves (count Size()), for copying and bit texts.
    const std::uint8_t* Data() const { return bits_; }

private:
    const std::uint8_t* bits_ = nullptr;
    int count_ = 0;
    mutable bool overrun_ = false;
};
