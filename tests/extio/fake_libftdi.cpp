/*
 * Implements libftdi calls on a table of contexts and one shared State, which holds both the
 * scripted answers and the record. ftdi_new and ftdi_free add and remove contexts, while opening
 * and closing flip a context's flag. A call on a closed context is counted but still gets its
 * scripted answer. State carries over from test to test until Reset.
 */
#include "tests/extio/fake_libftdi.h"

#include <ftdi.h>

#include <cstdint>
#include <map>

namespace fake_libftdi {

namespace {
std::map<ftdi_context*, bool> g_contexts;  // context -> a device is open on it
constexpr uintptr_t kFakeDeviceBase = 0x1000;
}  // namespace

State& Fake() {
  static State state;
  return state;
}

// Deletes contexts that were never freed as well, so no caller may go on using one after this.
void Reset() {
  for (auto& [context, open] : g_contexts) {
    delete context;
  }
  g_contexts.clear();
  Fake() = State{};
}

}  // namespace fake_libftdi

using fake_libftdi::Fake;
using fake_libftdi::g_contexts;

extern "C" {

ftdi_context* ftdi_new(void) {
  auto* context = new ftdi_context{};
  g_contexts[context] = false;
  ++Fake().contextsCreated;
  ++Fake().contextsAlive;
  return context;
}

void ftdi_free(ftdi_context* ftdi) {
  const auto it = g_contexts.find(ftdi);
  // An unknown pointer is counted and not deleted, so a double free shows in the record without
  // harming the heap.
  if (it == g_contexts.end()) {
    ++Fake().unknownFrees;
    return;
  }
  g_contexts.erase(it);
  delete ftdi;
  --Fake().contextsAlive;
}

int ftdi_usb_find_all(ftdi_context*, ftdi_device_list** devlist, int, int) {
  *devlist = nullptr;
  if (Fake().devices < 0) {
    return Fake().devices;
  }
  // Each entry goes in front of the last, so counting down leaves device 0 at the head.
  for (int i = Fake().devices - 1; i >= 0; --i) {
    auto* entry = new ftdi_device_list{};
    entry->next = *devlist;
    // The pointer is just a number that carries the index and must not be dereferenced: device 1
    // becomes 0x1001, and ftdi_usb_open_dev subtracts the base to get 1 back.
    entry->dev = reinterpret_cast<libusb_device*>(fake_libftdi::kFakeDeviceBase + static_cast<uintptr_t>(i));
    *devlist = entry;
  }
  // An empty list isn't counted, because ftdi_list_free doesn't count a null one either; the
  // balance returns to zero.
  if (*devlist != nullptr) {
    ++Fake().listsAlive;
  }
  return Fake().devices;
}

void ftdi_list_free(ftdi_device_list** devlist) {
  if (*devlist != nullptr) {
    --Fake().listsAlive;
  }
  while (*devlist != nullptr) {
    ftdi_device_list* next = (*devlist)->next;
    delete *devlist;
    *devlist = next;
  }
}

int ftdi_usb_open_dev(ftdi_context* ftdi, libusb_device* dev) {
  ++Fake().opens;
  Fake().openedDeviceIndex = static_cast<int>(reinterpret_cast<uintptr_t>(dev) - fake_libftdi::kFakeDeviceBase);
  if (Fake().openResult == 0) {
    g_contexts[ftdi] = true;
  }
  return Fake().openResult;
}

int ftdi_usb_close(ftdi_context* ftdi) {
  ++Fake().closes;
  if (!g_contexts[ftdi]) {
    ++Fake().callsOnClosedContext;
  }
  g_contexts[ftdi] = false;
  return 0;
}

int ftdi_set_bitmode(ftdi_context* ftdi, unsigned char bitmask, unsigned char mode) {
  if (!g_contexts[ftdi]) {
    ++Fake().callsOnClosedContext;
  }
  Fake().lastBitMask = bitmask;
  Fake().lastBitMode = mode;
  return Fake().bitModeResult;
}

int ftdi_set_baudrate(ftdi_context* ftdi, int baudrate) {
  if (!g_contexts[ftdi]) {
    ++Fake().callsOnClosedContext;
  }
  Fake().lastBaud = baudrate;
  return Fake().baudResult;
}

int ftdi_write_data(ftdi_context* ftdi, const unsigned char* buf, int size) {
  if (!g_contexts[ftdi]) {
    ++Fake().callsOnClosedContext;
  }
  // The index advances on every call, including those on a closed context.
  const size_t index = Fake().writeCalls++;
  int result = Fake().allWritesFail ? -1 : size;
  // A result scripted for this index takes precedence over allWritesFail.
  if (const auto it = Fake().writeResults.find(index); it != Fake().writeResults.end()) {
    result = it->second;
  }
  // Bytes are kept only for a full write; a scripted 63 for a size of 64 stores none of them.
  if (result == size) {
    Fake().acceptedBytes.insert(Fake().acceptedBytes.end(), buf, buf + size);
  }
  return result;
}

}  // extern "C"
