/*
 * Turns sampled port bytes into 16-bit words and applies such words to a model of the chip's
 * registers. Feed finds edges by comparing each byte with the one before, and keeps its state
 * between calls, so a stream may be split at any byte. Values then gives the bare words in the
 * form ApplyAll takes.
 */
#include "tests/extio/dds_serial_model.h"

namespace extio_test {

namespace {
constexpr uint8_t kSclk = 0x01;
constexpr uint8_t kSdata = 0x02;
constexpr uint8_t kFsync = 0x04;
constexpr uint8_t kFilterLines = 0x70;
constexpr uint8_t kUnusedPins = 0x88;
constexpr int kWordBits = 16;
}  // namespace

void DdsSerialModel::Feed(const std::vector<uint8_t>& pins) {
  for (const uint8_t now : pins) {
    if ((now & kUnusedPins) != 0) {
      ++unusedPinsDriven_;
    }
    const bool fsyncFell = (previous_ & kFsync) != 0 && (now & kFsync) == 0;
    const bool fsyncRose = (previous_ & kFsync) == 0 && (now & kFsync) != 0;
    const bool sclkFell = (previous_ & kSclk) != 0 && (now & kSclk) == 0;
    // A word is stored at its 16th bit, so the rise only has to report frames that ended early.
    if (fsyncRose && inFrame_) {
      if (bits_ < kWordBits) {
        ++framingErrors_;
      }
      inFrame_ = false;
    }
    if (fsyncFell) {
      inFrame_ = true;
      bits_ = 0;
      shift_ = 0;
      frameFilter_ = now & kFilterLines;
      frameSteady_ = true;
    }
    // Comes after the FSYNC checks: an SCLK fall in the same byte as FSYNC's fall counts for the
    // new word, and one in the same byte as its rise is ignored.
    if (inFrame_) {
      if ((now & kFilterLines) != frameFilter_) {
        frameSteady_ = false;
      }
      if (sclkFell) {
        if (bits_ < kWordBits) {
          shift_ = (shift_ << 1) | ((now & kSdata) != 0 ? 1u : 0u);
          ++bits_;
          if (bits_ == kWordBits) {
            words_.push_back({static_cast<uint16_t>(shift_), static_cast<uint8_t>(frameFilter_ >> 4), frameSteady_});
          }
        } else {
          // Every surplus edge counts, so a frame of 18 edges adds two errors.
          ++framingErrors_;
        }
      }
    }
    previous_ = now;
  }
}

std::vector<uint16_t> DdsSerialModel::Values() const {
  std::vector<uint16_t> values;
  for (const DecodedWord& word : words_) {
    values.push_back(word.value);
  }
  return values;
}

void DdsRegisterModel::Apply(uint16_t word) {
  const unsigned address = word >> 14;
  if (address == 0) {
    control_ = word;
    return;
  }
  if (address == 3) {
    // 0xE123 has address 3 and D13 set, so it stores 0x123 in phase register 1.
    phase_[(word >> 13) & 1] = word & 0x0FFF;
    return;
  }
  const int reg = address == 1 ? 0 : 1;
  const uint32_t data = word & 0x3FFF;
  const bool b28 = (control_ & 0x2000) != 0;
  // The register keeps its old value until the second half arrives: 0x4001 and then 0x4002 give
  // register 0 the value (2 << 14) | 1 = 0x8001.
  if (b28) {
    // Two consecutive writes: the 14 low bits, then the 14 high bits.
    if (!lowHalfPending_[reg]) {
      pendingLow_[reg] = static_cast<uint16_t>(data);
      lowHalfPending_[reg] = true;
    } else {
      frequency_[reg] = (data << 14) | pendingLow_[reg];
      lowHalfPending_[reg] = false;
    }
    return;
  }
  const bool highHalf = (control_ & 0x1000) != 0;
  // With B28 clear, one write replaces just the half chosen by HLB and keeps the other 14 bits.
  frequency_[reg] = highHalf ? ((frequency_[reg] & 0x3FFF) | (data << 14)) : ((frequency_[reg] & ~0x3FFFu) | data);
}

void DdsRegisterModel::ApplyAll(const std::vector<uint16_t>& words) {
  for (const uint16_t word : words) {
    Apply(word);
  }
}

// One step is 75 MHz / 2^28, about 0.279 Hz; a register value of 2^27 gives 37.5 MHz.
double DdsRegisterModel::OutputHz(int reg) const {
  return static_cast<double>(frequency_[reg]) * kClockHz / static_cast<double>(1u << 28);
}

}  // namespace extio_test
