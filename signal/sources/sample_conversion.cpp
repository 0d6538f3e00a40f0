#include "signal/sources/sample_conversion.h"

#include <algorithm>

namespace sources {

CSampleTable::CSampleTable() {
    for (int i = 0; i < 256; ++i) table_[static_cast<std::size_t>(i)] = (i - 128) * kStep;
}

void CDcBlocker::Process(float* iq, std::size_t pairs) {
    for (std::size_t k = 0; k < pairs; ++k) {
        const double i = iq[2 * k];
        const double q = iq[2 * k + 1];
        meanI_ += (i - meanI_) * kCoefficient;
        meanQ_ += (q - meanQ_) * kCoefficient;
        iq[2 * k] = static_cast<float>(i - meanI_);
        iq[2 * k + 1] = static_cast<float>(q - meanQ_);
    }
}

void ConvertU8(const CSampleTable& table, const std::uint8_t* in, std::size_t count, float* out) {
    for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<float>(table[in[k]]);
}

void ConvertU8Raw(const std::uint8_t* in, std::size_t count, float* out) {
    for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<float>(in[k]);
}

void ConvertWidenedU8(const CSampleTable& table, const std::uint16_t* in, std::size_t count, float* out) {
    for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<float>(table[in[k] & 0xFFu]);
}

void ConvertS16Scaled(const std::uint16_t* in, std::size_t count, float* out) {
    constexpr double kScale = 1.0 / 32768.0;
    for (std::size_t k = 0; k < count; ++k) {
        const auto v = static_cast<std::int16_t>(in[k]);
        out[k] = static_cast<float>(v * kScale);
    }
}

void ConvertS16Raw(const std::int16_t* in, std::size_t count, float* out) {
    for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<float>(in[k]);
}

void RtlBlockToRing(const CSampleTable& table, CDcBlocker& dc, const std::uint8_t* bytes, bool rawMagnitudes,
                    float* out) {
    if (rawMagnitudes) {
        ConvertU8Raw(bytes, kBlockValues, out);
        return;
    }
    ConvertU8(table, bytes, kBlockValues, out);
    dc.Process(out, kBlockPairs);
}

void FileHalfToRing(const CSampleTable& table, CDcBlocker& dc, const std::uint16_t* words, bool eightBit,
                    float* out) {
    if (eightBit) {
        ConvertWidenedU8(table, words, kBlockValues, out);
    } else {
        ConvertS16Scaled(words, kBlockValues, out);
    }
    dc.Process(out, kBlockPairs);
}

void NetBlockToRing(const std::int16_t* values, float* out) { ConvertS16Raw(values, kBlockValues, out); }

void SoundBlockToRing(const float* samples, std::size_t count, float* out) {
    const std::size_t n = std::min(count, kBlockValues);
    std::copy(samples, samples + n, out);
    std::fill(out + n, out + kBlockValues, 0.0f);
}

}  // namespace sources
