#include "decoders/stanag4285/stanag4285_sim.h"

CStanag4285Sim::CStanag4285Sim(IStanagTextOwner* owner, IScatterSink* scatter, std::uint32_t seed)
    : owner_(owner), scatter_(scatter), rand_(seed), x_(kPoints), y_(kPoints) {}

void CStanag4285Sim::AppendRandomText() {
    unsigned char bytes[kTextBytes];
    std::size_t n = kTextBytes;
    for (int k = 0; k < kTextBytes; ++k) bytes[k] = static_cast<unsigned char>(rand_.Next() % 256);
    for (int k = 0; k < kTextBytes; ++k) {
        if (bytes[k] == 0) {
            n = static_cast<std::size_t>(k);
            break;
        }
    }
    if (n == 0 || !owner_) return;
    owner_->AppendStanagText(StanagBytesToUtf8(bytes, n));
}

void CStanag4285Sim::AddRandomPoints() {
    for (int k = 0; k < kPoints; ++k) {
        x_[static_cast<std::size_t>(k)] = kPointOffset - rand_.Next() % kPointRange;
        y_[static_cast<std::size_t>(k)] = kPointOffset - rand_.Next() % kPointRange;
    }
    if (scatter_) scatter_->AddPoints(x_.data(), y_.data(), kPoints);
}
