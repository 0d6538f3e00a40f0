#include "decoders/digivoice/fsk_sample_store.h"

#include <algorithm>
#include <cstring>
#include <new>

bool FskSampleStore::Allocate() {
    try {
        buffer_.assign(kCapacity, 0);
    } catch (const std::bad_alloc&) {
        buffer_.clear();
        buffer_.shrink_to_fit();
        return false;
    }
    read_ = 0;
    fill_ = 0;
    return true;
}

int FskSampleStore::Append(const std::int32_t* samples, int count) {
    if (count <= 0 || !samples) return 0;
    if (buffer_.empty()) {
        dropped_ += count;
        return 0;
    }
    if (read_ + fill_ + count > kCapacity && read_ > 0) Compact();
    const int room = kCapacity - (read_ + fill_);
    const int stored = std::min(count, room);
    std::memcpy(buffer_.data() + read_ + fill_, samples, static_cast<std::size_t>(stored) * sizeof(std::int32_t));
    fill_ += stored;
    dropped_ += count - stored;
    return stored;
}

void FskSampleStore::SetThreshold(int samples) { threshold_ = std::clamp(samples, 1, kCapacity); }

void FskSampleStore::Compact() {
    if (read_ == 0) return;
    if (fill_ > 0)
        std::memmove(buffer_.data(), buffer_.data() + read_, static_cast<std::size_t>(fill_) * sizeof(std::int32_t));
    read_ = 0;
}
