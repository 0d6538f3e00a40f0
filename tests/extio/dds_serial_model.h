#pragma once
// A model of the synthesiser as it sees the eight port pins, written from the chip's serial
// interface description and not from the plug-in: SCLK on bit 0, SDATA on bit 1, FSYNC on bit 2,
// the band-filter lines on bits 4 to 6. A falling FSYNC starts a word; while FSYNC is low, SDATA is
// sampled on every falling SCLK edge, most significant bit first; the word is taken after 16 bits.
// The register model then applies the words as the chip does (control bits B28 D13, HLB D12,
// RESET D8; frequency registers 01/10; phase registers 11 with D13 choosing 0 or 1).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace extio_test {

struct DecodedWord {
  uint16_t value;
  uint8_t filterLines;  // bits 4 to 6 of the pins when the word began, shifted down
  bool filterSteady;    // the filter lines did not move while the word was shifted in
};

class DdsSerialModel {
 public:
  void Feed(const std::vector<uint8_t>& pins);
  const std::vector<DecodedWord>& Words() const { return words_; }
  std::vector<uint16_t> Values() const;
  // Frames that ended before 16 bits, or carried more than 16 clock edges.
  int FramingErrors() const { return framingErrors_; }
  // Bytes that drove bit 3 or bit 7.
  int UnusedPinsDriven() const { return unusedPinsDriven_; }

 private:
  uint8_t previous_ = 0x05;  // idle: FSYNC and SCLK high
  bool inFrame_ = false;
  int bits_ = 0;
  uint32_t shift_ = 0;
  uint8_t frameFilter_ = 0;
  bool frameSteady_ = true;
  int framingErrors_ = 0;
  int unusedPinsDriven_ = 0;
  std::vector<DecodedWord> words_;
};

class DdsRegisterModel {
 public:
  static constexpr double kClockHz = 75000000.0;

  void Apply(uint16_t word);
  void ApplyAll(const std::vector<uint16_t>& words);
  uint32_t Frequency(int reg) const { return frequency_[reg]; }
  uint16_t Phase(int reg) const { return phase_[reg]; }
  uint16_t Control() const { return control_; }
  bool InReset() const { return (control_ & 0x0100) != 0; }
  // The synthesiser's output for a frequency register; the local oscillator is twice that.
  double OutputHz(int reg) const;

 private:
  uint16_t control_ = 0;
  uint32_t frequency_[2] = {0, 0};
  uint16_t phase_[2] = {0, 0};
  bool lowHalfPending_[2] = {false, false};
  uint16_t pendingLow_[2] = {0, 0};
};

}  // namespace extio_test
