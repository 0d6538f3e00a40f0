#include "signal/sources/sample_conversion.h"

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

}  // namespace sources
