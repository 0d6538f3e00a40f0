#pragma once
// The synthesiser and band-filter state of the receiver, driven through an FTDI port in bit-bang
// mode. It remembers the last frequency written to each frequency register (the rest of the
// plug-in reads the local oscillator from there) and the filter number that every burst carries.
// All operations return true on success; writes while no device is open fail and change only the
// stored values. Not thread-safe: used from the host's user-interface thread only.

#include <cstdint>

#include "extio/ftdi_port.h"

namespace extio {

constexpr uint32_t kDdsDeviceIndex = 0;
constexpr uint8_t kDdsAllPinsOutput = 0xFF;
constexpr uint32_t kDdsBaudRate = 230400;  // pace of the pin updates, in the vendor driver's units
constexpr double kDdsInitialFrequencyHz = 7050000.0;
constexpr int kDdsRegisterCount = 2;

class DdsSynth {
 public:
  explicit DdsSynth(IFtdiPort& port);
  ~DdsSynth();
  DdsSynth(const DdsSynth&) = delete;
  DdsSynth& operator=(const DdsSynth&) = delete;

  bool DssOpenDevice();
  // Closes the device if one is open; harmless otherwise.
  void DssCloseDevice();
  bool IsOpen() const { return open_; }

  bool DssWriteWord(uint16_t word);
  // reg 0 or 1. The frequency is stored whatever the outcome.
  bool DssSetFrequency(int reg, double hz);
  double DssGetFrequency(int reg) const;
  bool DssSetPhase(int reg, double radians);
  // Selects the band filter and re-sends both frequency registers so that the lines go out.
  bool DssSetFilter(uint8_t number);
  // true: the DAC's most significant bit on the sign-bit pin; false: the comparator.
  bool DssSetDacOutput(bool dac);
  // Start-up: reset, both frequencies, both phases 0, run.
  bool DssInit();

  uint8_t FilterBits() const { return filterBits_; }

 private:
  IFtdiPort& port_;
  bool open_ = false;
  // (filter number & 7) x 16. Until a filter is chosen the lines select the bypass.
  uint8_t filterBits_;
  double frequencies_[kDdsRegisterCount] = {kDdsInitialFrequencyHz, kDdsInitialFrequencyHz};
};

// The highest local-oscillator frequency accepted anywhere in the plug-in (Hz).
int32_t DssMaxFrequency();

}  // namespace extio
