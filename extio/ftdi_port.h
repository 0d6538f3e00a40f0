#pragma once
// The few FTDI driver operations the receiver needs, shaped like the vendor's FT_* calls: count the
// devices, open device 0, switch the pins to bit-bang mode, set the pin update rate, write bursts of
// pin states, close. One port object drives at most one open device. Tests replace it with a fake.

#include <cstdint>

namespace extio {

// Status of one driver call; only Ok counts as success.
enum class FtStatus : uint32_t {
  Ok = 0,
  InvalidHandle = 1,    // no device is open
  DeviceNotFound = 2,
  DeviceNotOpened = 3,
  IoError = 4,
  OtherError = 5,
};

// Bit mode that makes the eight pins follow every written byte (asynchronous bit-bang).
constexpr uint8_t kFtBitModeAsyncBitBang = 0x01;

class IFtdiPort {
 public:
  virtual ~IFtdiPort() = default;
  // Number of attached devices only.
  virtual FtStatus ListDevices(uint32_t& count) = 0;
  virtual FtStatus Open(uint32_t index) = 0;
  // mask: one bit per pin, 1 = output.
  virtual FtStatus SetBitMode(uint8_t mask, uint8_t mode) = 0;
  // Rate in the vendor driver's units (bit-bang pin updates are paced by it).
  virtual FtStatus SetBaudRate(uint32_t baud) = 0;
  // written receives the number of bytes the driver accepted.
  virtual FtStatus Write(const uint8_t* data, uint32_t size, uint32_t& written) = 0;
  virtual FtStatus Close() = 0;
};

}  // namespace extio
