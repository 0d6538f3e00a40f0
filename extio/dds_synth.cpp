/*
 * Programs the synthesiser by turning each setting into 16-bit words, each word into a pin burst
 * and each burst into one port write. DssWriteWord is the path for all of them and adds the
 * current filter bits, so a new filter reaches the pins only with a further word. Frequencies and
 * the filter are kept even while the device is closed, and DssInit sends them once it is open.
 */
#include "extio/dds_synth.h"

#include "extio/band_filters.h"
#include "extio/dds_burst.h"
#include "extio/dds_words.h"

namespace extio {

namespace {
uint8_t FilterBitsOf(uint8_t number) {
  return static_cast<uint8_t>((number & kFilterNumberMask) << kFilterPinsShift);
}
bool IsRegister(int reg) { return reg == 0 || reg == 1; }
}  // namespace

DdsSynth::DdsSynth(IFtdiPort& port) : port_(port), filterBits_(FilterBitsOf(kFilterBypass)) {}

DdsSynth::~DdsSynth() { DssCloseDevice(); }

bool DdsSynth::DssOpenDevice() {
  if (open_) {
    return true;
  }
  uint32_t count = 0;
  if (port_.ListDevices(count) != FtStatus::Ok || count == 0) {
    return false;
  }
  if (port_.Open(kDdsDeviceIndex) != FtStatus::Ok) {
    return false;
  }
  // A port that cannot be configured is closed again, so open_ stays false and a later call starts
  // from the beginning.
  if (port_.SetBitMode(kDdsAllPinsOutput, kFtBitModeAsyncBitBang) != FtStatus::Ok ||
      port_.SetBaudRate(kDdsBaudRate) != FtStatus::Ok) {
    port_.Close();
    return false;
  }
  open_ = true;
  return true;
}

void DdsSynth::DssCloseDevice() {
  if (!open_) {
    return;
  }
  open_ = false;
  port_.Close();
}

bool DdsSynth::DssWriteWord(uint16_t word) {
  if (!open_) {
    return false;
  }
  const DdsBurst burst = DdsBuildBurst(word, filterBits_);
  uint32_t written = 0;
  const FtStatus status = port_.Write(burst.data(), kBurstBytes, written);
  // A short write counts as a failure, because the burst was cut.
  return status == FtStatus::Ok && written == kBurstBytes;
}

bool DdsSynth::DssSetFrequency(int reg, double hz) {
  if (!IsRegister(reg)) {
    return false;
  }
  const uint16_t address = reg == 0 ? kFrequencyRegister0Address : kFrequencyRegister1Address;
  // For register 0, 7050000 Hz gives tuning word 0x00C08312, sent as 0x4312 and then 0x4302.
  const DdsWordPair words = DdsFrequencyWords(address, DdsTuningWord(hz));
  frequencies_[reg] = hz;
  const bool lowSent = DssWriteWord(words.low);
  const bool highSent = DssWriteWord(words.high);
  return lowSent && highSent;
}

double DdsSynth::DssGetFrequency(int reg) const { return IsRegister(reg) ? frequencies_[reg] : 0.0; }

bool DdsSynth::DssSetPhase(int reg, double radians) {
  if (!IsRegister(reg)) {
    return false;
  }
  const uint16_t address = reg == 0 ? kPhaseRegister0Address : kPhaseRegister1Address;
  // A quarter turn is 1024 steps, so phase register 0 receives 0xC400.
  return DssWriteWord(static_cast<uint16_t>(address | (DdsPhaseWord(radians) & kPhaseWordMask)));
}

bool DdsSynth::DssSetFilter(uint8_t number) {
  filterBits_ = FilterBitsOf(number);
  const bool first = DssSetFrequency(0, frequencies_[0]);
  const bool second = DssSetFrequency(1, frequencies_[1]);
  return first && second;
}

bool DdsSynth::DssSetDacOutput(bool dac) { return DssWriteWord(dac ? kControlRunDacMsb : kControlRunComparator); }

bool DdsSynth::DssInit() {
  // Every step runs even after a failure, so that a passing glitch leaves as much programmed as
  // possible; the result says whether all of them went out.
  bool ok = DssWriteWord(kControlStartup);
  // The call stands left of && so that it runs even when ok is already false. The start-up word
  // holds the synthesiser in reset until the last word releases it with its registers loaded.
  ok = DssSetFrequency(0, frequencies_[0]) && ok;
  ok = DssSetFrequency(1, frequencies_[1]) && ok;
  ok = DssSetPhase(0, 0.0) && ok;
  ok = DssSetPhase(1, 0.0) && ok;
  ok = DssWriteWord(kControlRunComparator) && ok;
  return ok;
}

int32_t DssMaxFrequency() { return kDssMaxFrequencyHz; }

}  // namespace extio
