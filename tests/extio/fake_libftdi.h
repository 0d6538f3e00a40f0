#pragma once
// libftdi1 stand-ins defined by the host harness. The harness exports them (-rdynamic), and since an
// executable comes first in the global symbol scope, the plug-in's references to libftdi1 bind to
// these instead of the real library: the built plug-in runs unchanged with no device attached.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace fake_libftdi {

struct State {
  // Script.
  int devices = 1;            // ftdi_usb_find_all's answer; negative is an error
  int openResult = 0;
  int bitModeResult = 0;
  int baudResult = 0;
  std::map<size_t, int> writeResults;  // by write index: the value ftdi_write_data returns
  bool allWritesFail = false;

  // Record.
  int contextsCreated = 0;
  int contextsAlive = 0;
  int listsAlive = 0;
  int unknownFrees = 0;      // frees of something never handed out (or freed twice)
  int opens = 0;
  int closes = 0;
  int callsOnClosedContext = 0;
  int openedDeviceIndex = -1;
  int lastBaud = 0;
  int lastBitMask = -1;
  int lastBitMode = -1;
  size_t writeCalls = 0;
  std::vector<uint8_t> acceptedBytes;
};

State& Fake();
void Reset();

}  // namespace fake_libftdi
