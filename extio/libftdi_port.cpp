/*
 * Drives one FTDI chip through libftdi1, holding a single ftdi_context from a successful Open
 * until Close. Calls that need the device answer InvalidHandle while no context is held, so Open
 * comes first, and a second Open is refused until Close. libftdi's integer results become FtStatus
 * values here. Nothing locks the context, so callers on several threads must take turns.
 */
#include "extio/libftdi_port.h"

#include <ftdi.h>

#include <limits>

namespace extio {

namespace {
// libftdi scales the requested rate by four once bit-bang mode is on, the vendor driver does not;
// dividing here keeps the same pin-update divisor as the vendor driver for the same request.
constexpr uint32_t kLibFtdiBitBangRateFactor = 4;

// Vendor 0 and product 0 make libftdi look for FTDI's own identifiers.
constexpr int kAnyFtdiVendor = 0;
constexpr int kAnyFtdiProduct = 0;
}  // namespace

LibFtdiPort::~LibFtdiPort() { Close(); }

FtStatus LibFtdiPort::ListDevices(uint32_t& count) {
  count = 0;
  ftdi_context* context = ftdi_new();
  if (context == nullptr) {
    return FtStatus::OtherError;
  }
  // Searches with a context of its own, so counting neither needs nor disturbs an open device.
  ftdi_device_list* list = nullptr;
  const int found = ftdi_usb_find_all(context, &list, kAnyFtdiVendor, kAnyFtdiProduct);
  ftdi_list_free(&list);
  ftdi_free(context);
  if (found < 0) {
    return FtStatus::IoError;
  }
  count = static_cast<uint32_t>(found);
  return FtStatus::Ok;
}

FtStatus LibFtdiPort::Open(uint32_t index) {
  if (context_ != nullptr) {
    return FtStatus::DeviceNotOpened;  // one device per port
  }
  ftdi_context* context = ftdi_new();
  if (context == nullptr) {
    return FtStatus::OtherError;
  }
  ftdi_device_list* list = nullptr;
  const int found = ftdi_usb_find_all(context, &list, kAnyFtdiVendor, kAnyFtdiProduct);
  ftdi_device_list* entry = found > 0 ? list : nullptr;
  // Walks index steps down the list; with two devices found, index 2 runs off the end and gives
  // DeviceNotFound.
  for (uint32_t i = 0; entry != nullptr && i < index; ++i) {
    entry = entry->next;
  }
  const bool opened = entry != nullptr && ftdi_usb_open_dev(context, entry->dev) == 0;
  // entry->dev belongs to the list, so the list may go only after the open attempt; an opened
  // handle keeps its own reference.
  ftdi_list_free(&list);
  if (!opened) {
    ftdi_free(context);
    return entry == nullptr ? FtStatus::DeviceNotFound : FtStatus::DeviceNotOpened;
  }
  context_ = context;
  return FtStatus::Ok;
}

FtStatus LibFtdiPort::SetBitMode(uint8_t mask, uint8_t mode) {
  if (context_ == nullptr) {
    return FtStatus::InvalidHandle;
  }
  return ftdi_set_bitmode(context_, mask, mode) == 0 ? FtStatus::Ok : FtStatus::IoError;
}

FtStatus LibFtdiPort::SetBaudRate(uint32_t baud) {
  if (context_ == nullptr) {
    return FtStatus::InvalidHandle;
  }
  // Integer division: a request of 1000000 becomes 250000, while requests of 0 to 3 become 0 and
  // are refused.
  const uint32_t rate = baud / kLibFtdiBitBangRateFactor;
  if (rate == 0 || rate > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
    return FtStatus::OtherError;
  }
  return ftdi_set_baudrate(context_, static_cast<int>(rate)) == 0 ? FtStatus::Ok : FtStatus::IoError;
}

FtStatus LibFtdiPort::Write(const uint8_t* data, uint32_t size, uint32_t& written) {
  written = 0;
  if (context_ == nullptr) {
    return FtStatus::InvalidHandle;
  }
  if (size > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
    return FtStatus::OtherError;
  }
  const int sent = ftdi_write_data(context_, data, static_cast<int>(size));
  if (sent < 0) {
    return FtStatus::IoError;
  }
  written = static_cast<uint32_t>(sent);
  return FtStatus::Ok;
}

FtStatus LibFtdiPort::Close() {
  if (context_ == nullptr) {
    return FtStatus::InvalidHandle;
  }
  const int closed = ftdi_usb_close(context_);
  // Freed even when the USB close failed, so the port can be opened again.
  ftdi_free(context_);
  context_ = nullptr;
  return closed == 0 ? FtStatus::Ok : FtStatus::IoError;
}

}  // namespace extio
