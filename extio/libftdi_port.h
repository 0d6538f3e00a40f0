#pragma once
// The FTDI port over libftdi1.

#include "extio/ftdi_port.h"

struct ftdi_context;

namespace extio {

class LibFtdiPort final : public IFtdiPort {
 public:
  LibFtdiPort() = default;
  ~LibFtdiPort() override;
  LibFtdiPort(const LibFtdiPort&) = delete;
  LibFtdiPort& operator=(const LibFtdiPort&) = delete;

  FtStatus ListDevices(uint32_t& count) override;
  FtStatus Open(uint32_t index) override;
  FtStatus SetBitMode(uint8_t mask, uint8_t mode) override;
  FtStatus SetBaudRate(uint32_t baud) override;
  FtStatus Write(const uint8_t* data, uint32_t size, uint32_t& written) override;
  // Closes and frees the open device; harmless when none is open.
  FtStatus Close() override;

 private:
  ftdi_context* context_ = nullptr;
};

}  // namespace extio
