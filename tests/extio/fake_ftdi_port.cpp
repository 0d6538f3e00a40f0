/*
 * Plays an FTDI port from public flags that a test sets. Each call is logged first, even if it
 * then fails, so calls shows the order the caller used. Open and Close switch the open state, and
 * the other device calls check it before any scripted failure. Write also keeps its data, from
 * which AcceptedBytes rebuilds what the device took.
 */
#include "tests/extio/fake_ftdi_port.h"

#include <cstdio>

namespace extio_test {

using extio::FtStatus;

FtStatus FakeFtdiPort::ListDevices(uint32_t& count) {
  calls.push_back("ListDevices");
  // On failure count is left untouched.
  if (listFails) {
    return FtStatus::IoError;
  }
  count = deviceCount;
  return FtStatus::Ok;
}

FtStatus FakeFtdiPort::Open(uint32_t index) {
  calls.push_back("Open(" + std::to_string(index) + ")");
  // A second Open without a Close is refused too, and with deviceCount 1 only index 0 can open.
  if (openFails || index >= deviceCount || open) {
    return FtStatus::DeviceNotOpened;
  }
  open = true;
  return FtStatus::Ok;
}

FtStatus FakeFtdiPort::SetBitMode(uint8_t mask, uint8_t mode) {
  char text[48];
  std::snprintf(text, sizeof(text), "SetBitMode(%02x,%u)", mask, static_cast<unsigned>(mode));
  calls.push_back(text);
  if (!open) {
    ++callsWhileClosed;
    return FtStatus::InvalidHandle;
  }
  return bitModeFails ? FtStatus::IoError : FtStatus::Ok;
}

FtStatus FakeFtdiPort::SetBaudRate(uint32_t baud) {
  calls.push_back("SetBaudRate(" + std::to_string(baud) + ")");
  if (!open) {
    ++callsWhileClosed;
    return FtStatus::InvalidHandle;
  }
  return baudFails ? FtStatus::IoError : FtStatus::Ok;
}

FtStatus FakeFtdiPort::Write(const uint8_t* data, uint32_t size, uint32_t& written) {
  calls.push_back("Write(" + std::to_string(size) + ")");
  written = 0;
  if (!open) {
    ++callsWhileClosed;
    return FtStatus::InvalidHandle;
  }
  // Counts only writes that found the port open, so one made while closed doesn't shift the
  // indexes in writeFaults.
  const size_t index = writes.size();
  WriteFault fault = allWritesFail ? WriteFault::Status : WriteFault::None;
  // An entry for this index beats allWritesFail; WriteFault::None lets a single write through.
  if (const auto it = writeFaults.find(index); it != writeFaults.end()) {
    fault = it->second;
  }
  writes.push_back({std::vector<uint8_t>(data, data + size), fault == WriteFault::None});
  switch (fault) {
    case WriteFault::Status:
      return FtStatus::IoError;
    case WriteFault::Short:
      // Reports Ok with one byte missing, 63 of 64, so the caller notices only by comparing
      // written with size. Zero stays zero, as the unsigned value would wrap.
      written = size > 0 ? size - 1 : 0;
      return FtStatus::Ok;
    case WriteFault::None:
      break;
  }
  written = size;
  return FtStatus::Ok;
}

FtStatus FakeFtdiPort::Close() {
  calls.push_back("Close");
  if (!open) {
    ++callsWhileClosed;
    return FtStatus::InvalidHandle;
  }
  open = false;
  return FtStatus::Ok;
}

std::vector<uint8_t> FakeFtdiPort::AcceptedBytes() const {
  std::vector<uint8_t> all;
  for (const RecordedWrite& write : writes) {
    if (write.accepted) {
      all.insert(all.end(), write.bytes.begin(), write.bytes.end());
    }
  }
  return all;
}

size_t FakeFtdiPort::CountCalls(const std::string& name) const {
  size_t count = 0;
  for (const std::string& call : calls) {
    // Matches by prefix: "Write" counts writes of every size, "Write(64)" just those of 64 bytes.
    count += call.rfind(name, 0) == 0 ? 1 : 0;
  }
  return count;
}

}  // namespace extio_test
