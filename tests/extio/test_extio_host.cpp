// The built plug-in played by a host: loaded with dlopen, driven through its fourteen exports, with
// libftdi1 replaced by the harness's own definitions (no device, no panel toolkit: headless).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/extio/dds_serial_model.h"
#include "tests/extio/extio_host.h"
#include "tests/extio/fake_libftdi.h"

namespace {

using extio_test::ExtioHost;
using fake_libftdi::Fake;

// Plays a host that loads the built library, calls its exports and judges the outcome by what the
// replacement libftdi recorded: devices opened, bytes written, handles closed and contexts freed.
// The fixture clears that record and loads the library before a test, then unloads it and checks
// for leaks afterwards. The outcome of the first InitHW lasts as long as the library stays loaded,
// so cases that need a clean start must unload, clear the record and load again, in that order.
// Written bytes are decoded into words and compared with the expected start sequence.
constexpr const char* kPlugin = EXTIO_PLUGIN_PATH;
constexpr const char* kMissingText = "Vantix52R module not found.\nPlease reconnect and restart WinRad.";
// The first eight words run from the control word that holds reset to the one that releases it.
// The last four load 7,050,000 Hz into both frequency registers again.
const std::vector<uint16_t> kStartTrace = {0x2138, 0x4312, 0x4302, 0x8312, 0x8302, 0xC000,
                                           0xE000, 0x2038, 0x4312, 0x4302, 0x8312, 0x8302};

int g_hostCalls = 0;
void EXTIO_CDECL CountingHost(int count, int status, float, void* data) {
  // A call with unexpected arguments adds 1000 instead of 1, so it cannot pass for the single
  // correct notification.
  g_hostCalls += (count == -1 && status == 101 && data == nullptr) ? 1 : 1000;
}

class ExtioHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is cleared before loading, so anything the library does while it loads is already
    // counted for this test.
    fake_libftdi::Reset();
    g_hostCalls = 0;
    ASSERT_TRUE(host.Load(kPlugin)) << dlerror();
  }
  void TearDown() override {
    // Unloading comes first because it runs the library's static destructors; the counts below are
    // only final after that.
    EXPECT_TRUE(host.Unload(kPlugin));
    // Whatever the plug-in opened it has closed and freed by the time it is unloaded.
    EXPECT_EQ(Fake().contextsAlive, 0);
    EXPECT_EQ(Fake().listsAlive, 0);
    EXPECT_EQ(Fake().unknownFrees, 0);
    EXPECT_EQ(Fake().callsOnClosedContext, 0);
    fake_libftdi::Reset();
  }

  // InitHW with the host's buffers, capturing what the plug-in writes to the error stream.
  bool Init(std::string* stderrText = nullptr) {
    // The buffers are filled with a marker so that ExpectIdentity can tell untouched bytes from
    // written ones.
    std::memset(name, 'x', sizeof(name));
    std::memset(model, 'x', sizeof(model));
    type = 0;
    testing::internal::CaptureStderr();
    const bool result = host.InitHW(name, model, &type);
    const std::string text = testing::internal::GetCapturedStderr();
    if (stderrText != nullptr) {
      *stderrText = text;
    }
    return result;
  }
  void ExpectIdentity() const {
    // The compared length includes the terminating zero: nine characters plus one here, three plus
    // one for the model. The marker right behind it must survive, which proves that nothing longer
    // was written.
    EXPECT_EQ(std::memcmp(name, "Vantix52R", 10), 0);
    EXPECT_EQ(name[10], 'x');
    EXPECT_EQ(std::memcmp(model, "52R", 4), 0);
    EXPECT_EQ(model[4], 'x');
    EXPECT_EQ(type, 4);
  }
  static std::vector<uint16_t> Words() {
    extio_test::DdsSerialModel model;
    model.Feed(Fake().acceptedBytes);
    EXPECT_EQ(model.FramingErrors(), 0);
    return model.Values();
  }

  ExtioHost host;
  char name[16];
  char model[8];
  int type = 0;
};

TEST_F(ExtioHostTest, NormalStartProgramsTheSynthesiserAndTunes) {
  std::string errors;
  ASSERT_TRUE(Init(&errors));
  ExpectIdentity();
  EXPECT_EQ(errors, "");
  EXPECT_EQ(Fake().openedDeviceIndex, 0);
  EXPECT_EQ(Fake().lastBitMask, 0xFF);
  EXPECT_EQ(Fake().lastBitMode, 1);
  EXPECT_EQ(Fake().lastBaud, 230400 / 4);  // libftdi multiplies by four in bit-bang mode
  EXPECT_EQ(Words(), kStartTrace);
  // 0x45 is the idle byte 0x05 with filter 4 on its lines, the band of 7,050,000 Hz. The filter
  // was thus chosen before the first byte went out.
  EXPECT_EQ(Fake().acceptedBytes[0], 0x45);

  // The callback is set after InitHW because one given earlier is not kept.
  host.SetCallback(CountingHost);
  EXPECT_EQ(host.SetHWLO(7100000), 0);
  EXPECT_EQ(host.GetHWLO(), 7100000);
  EXPECT_EQ(g_hostCalls, 1);
  // One hertz above the top is refused, and the last accepted frequency must remain in force.
  EXPECT_EQ(host.SetHWLO(75000001), 1);
  EXPECT_EQ(host.GetHWLO(), 7100000);
  EXPECT_EQ(host.StartHW(7100000), 0);
  EXPECT_EQ(host.StartHW(-1), 1);
  EXPECT_TRUE(host.OpenHW());
  EXPECT_EQ(host.GetStatus(), 0);
  EXPECT_EQ(host.GetHWSR(), 0);
  host.IFLimitsChanged(0, 1);
  host.RawDataReady(48000, nullptr, nullptr, 0);
  host.StopHW();
  host.HideGUI();
  host.ShowGUI();

  host.CloseHW();
  EXPECT_EQ(Fake().closes, 1);
  EXPECT_EQ(Fake().contextsAlive, 0);
}

TEST_F(ExtioHostTest, NoDeviceWritesTheMessageAndFails) {
  struct Case {
    const char* name;
    int devices;
    int openResult;
  };
  for (const Case& c : {Case{"none attached", 0, 0}, Case{"usb error", -3, 0}, Case{"open fails", 1, -5}}) {
    SCOPED_TRACE(c.name);
    // The old library goes before the record is cleared, so its clean-up is not counted against
    // the new one. A fresh load is needed because a failed InitHW is remembered.
    ASSERT_TRUE(host.Unload(kPlugin));
    fake_libftdi::Reset();
    ASSERT_TRUE(host.Load(kPlugin));
    Fake().devices = c.devices;
    Fake().openResult = c.openResult;
    std::string errors;
    EXPECT_FALSE(Init(&errors));
    ExpectIdentity();
    EXPECT_NE(errors.find(kMissingText), std::string::npos) << errors;
    // The context must be freed even though no device was opened, and Close must not be called for
    // it, as the count at the end of the loop checks.
    EXPECT_EQ(Fake().contextsAlive, 0);
    EXPECT_EQ(Fake().writeCalls, 0u);
    EXPECT_EQ(host.SetHWLO(7100000), 1);
    EXPECT_FALSE(Init(&errors));
    EXPECT_EQ(errors, "");  // the message comes once
    host.CloseHW();
    EXPECT_EQ(Fake().closes, 0);
  }
}

TEST_F(ExtioHostTest, FailuresDuringStartUpAreReported) {
  struct Case {
    const char* name;
    // deviceOpens separates two kinds of failure. If mode or rate cannot be set, the device counts
    // as missing and the message appears. If only a word fails, the device stays open and InitHW
    // returns false without a message.
    void (*script)();
    bool deviceOpens;
  };
  const Case cases[] = {
      {"bit mode fails", [] { Fake().bitModeResult = -1; }, false},
      {"rate fails", [] { Fake().baudResult = -1; }, false},
      {"reset word fails", [] { Fake().writeResults[0] = -1; }, true},
      {"a phase word is short", [] { Fake().writeResults[5] = 12; }, true},
      {"the last word fails", [] { Fake().writeResults[11] = -4; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(host.Unload(kPlugin));
    fake_libftdi::Reset();
    ASSERT_TRUE(host.Load(kPlugin));
    c.script();
    std::string errors;
    EXPECT_FALSE(Init(&errors));
    EXPECT_EQ(errors.find(kMissingText) != std::string::npos, !c.deviceOpens) << errors;
    EXPECT_FALSE(Init());
    ExpectIdentity();
    if (!c.deviceOpens) {
      EXPECT_EQ(Fake().closes, 1);  // opened, then closed again when set-up failed
      EXPECT_EQ(Fake().contextsAlive, 0);
    } else {
      // One write per word gives twelve calls. The count is read after the second InitHW, so it
      // shows both that a failed word did not stop the rest and that the repeated call wrote
      // nothing.
      EXPECT_EQ(Fake().writeCalls, kStartTrace.size());
    }
    host.CloseHW();
  }
}

TEST_F(ExtioHostTest, InitTwiceAnswersAgainWithoutTouchingTheDevice) {
  ASSERT_TRUE(Init());
  // The counters are taken after the first call so that the second can be shown to add neither a
  // context nor a write.
  const int created = Fake().contextsCreated;
  const size_t writes = Fake().writeCalls;
  EXPECT_TRUE(Init());
  ExpectIdentity();
  EXPECT_EQ(Fake().contextsCreated, created);
  EXPECT_EQ(Fake().writeCalls, writes);
  host.CloseHW();
}

TEST_F(ExtioHostTest, CloseThenInitFailsAndClosesOnce) {
  ASSERT_TRUE(Init());
  host.CloseHW();
  host.CloseHW();
  EXPECT_EQ(Fake().closes, 1);
  const size_t writes = Fake().writeCalls;
  // After a close the library does not open the device again: InitHW fills in the identity but
  // fails, and tuning is refused.
  EXPECT_FALSE(Init());
  ExpectIdentity();
  EXPECT_EQ(Fake().writeCalls, writes);
  EXPECT_EQ(host.SetHWLO(7100000), 1);
  host.ShowGUI();
  host.SetCallback(CountingHost);
  EXPECT_EQ(g_hostCalls, 0);
}

TEST_F(ExtioHostTest, CallsBeforeInitChangeNothing) {
  host.ShowGUI();
  host.HideGUI();
  host.SetCallback(CountingHost);
  // A close before the first InitHW must have no lasting effect, since the InitHW further down
  // still has to succeed.
  host.CloseHW();
  EXPECT_EQ(host.GetHWLO(), 7050000);
  EXPECT_EQ(host.SetHWLO(7100000), 1);  // nothing is open yet
  // StartHW only judges the range of the frequency, so it answers 0 even with no device open.
  EXPECT_EQ(host.StartHW(1000), 0);
  EXPECT_EQ(Fake().contextsCreated, 0);
  EXPECT_EQ(Fake().writeCalls, 0u);

  ASSERT_TRUE(Init());
  EXPECT_EQ(host.SetHWLO(7200000), 0);
  EXPECT_EQ(g_hostCalls, 0);  // the early callback was not kept
  host.CloseHW();
}

TEST_F(ExtioHostTest, UnloadClosesTheDeviceAndReloadStartsAfresh) {
  ASSERT_TRUE(Init());
  EXPECT_EQ(host.SetHWLO(14000000), 0);
  // The record lives in the test program and not in the library, so it can still be read once the
  // library is gone.
  ASSERT_TRUE(host.Unload(kPlugin));  // the host never called CloseHW
  EXPECT_EQ(Fake().closes, 1);
  EXPECT_EQ(Fake().contextsAlive, 0);

  fake_libftdi::Reset();
  ASSERT_TRUE(host.Load(kPlugin));
  // The 14 MHz set earlier must not survive: a reload builds the library's state anew, and the
  // start sequence below has to match in full.
  EXPECT_EQ(host.GetHWLO(), 7050000);  // state of a fresh load
  ASSERT_TRUE(Init());
  EXPECT_EQ(Words(), kStartTrace);
  host.CloseHW();
}

}  // namespace
