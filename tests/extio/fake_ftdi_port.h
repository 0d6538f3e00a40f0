#pragma once
// An FTDI port that records every call and every byte written, and can be told to fail.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "extio/ftdi_port.h"

namespace extio_test {

enum class WriteFault { None, Status, Short };

struct RecordedWrite {
  std::vector<uint8_t> bytes;  // every byte handed to the driver
  bool accepted;               // the fake reported success with every byte written
};

class FakeFtdiPort final : public extio::IFtdiPort {
 public:
  // Script.
  bool listFails = false;
  uint32_t deviceCount = 1;
  bool openFails = false;
  bool bitModeFails = false;
  bool baudFails = false;
  std::map<size_t, WriteFault> writeFaults;  // by the index of the Write call, counted from 0
  bool allWritesFail = false;                // the device has gone

  // Record.
  std::vector<std::string> calls;
  std::vector<RecordedWrite> writes;
  int callsWhileClosed = 0;  // device calls (other than list and open) with nothing open
  bool open = false;

  extio::FtStatus ListDevices(uint32_t& count) override;
  extio::FtStatus Open(uint32_t index) override;
  extio::FtStatus SetBitMode(uint8_t mask, uint8_t mode) override;
  extio::FtStatus SetBaudRate(uint32_t baud) override;
  extio::FtStatus Write(const uint8_t* data, uint32_t size, uint32_t& written) override;
  extio::FtStatus Close() override;

  // All bytes of accepted writes, in order.
  std::vector<uint8_t> AcceptedBytes() const;
  size_t CountCalls(const std::string& name) const;
};

}  // namespace extio_test
