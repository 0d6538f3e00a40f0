// The plug-in's export logic over a fake port and a fake windowing layer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "extio/extio_plugin.h"
#include "tests/extio/dds_serial_model.h"
#include "tests/extio/fake_ftdi_port.h"

namespace {

using extio::ExtioPlugin;
using extio_test::DdsSerialModel;
using extio_test::FakeFtdiPort;
using extio_test::WriteFault;

// Exercises the export logic in-process, with a fake port in place of the USB driver and a fake
// windowing layer in place of the toolkit. InitHW is the hinge: it fills in the identity, creates
// the panel, programs the device and fixes the answer that later calls repeat, while CloseHW ends
// all of that for good. The port records driver calls and bytes, and the views count themselves
// through a shared counter, so tests can check both what was sent and whether the panel was
// released. Callback counts are globals and must be cleared before they are used.
struct FakeView final : extio::IPanelView {
  explicit FakeView(int& alive) : alive_(alive) { ++alive_; }
  ~FakeView() override { --alive_; }
  void Show(const extio::PanelState& state) override { visible = state.visible; }
  bool visible = false;
  int& alive_;
};

struct FakeUi final : extio::IPluginUi {
  std::unique_ptr<extio::IPanelView> CreatePanelView(extio::PanelController&) override {
    ++viewsCreated;
    auto view = std::make_unique<FakeView>(viewsAlive);
    // The caller owns the view; this pointer only observes it and dangles once the panel is
    // destroyed. Tests that run after CloseHW therefore read viewsAlive instead.
    lastView = view.get();
    return view;
  }
  void ShowError(const char* caption, const char* text) override { errors.push_back(std::string(caption) + "|" + text); }
  int viewsCreated = 0;
  int viewsAlive = 0;
  FakeView* lastView = nullptr;
  std::vector<std::string> errors;
};

// One write goes out per word, so an index into this list is also the number of the write that
// carries it.
const std::vector<uint16_t> kStartTrace = {0x2138, 0x4312, 0x4302, 0x8312, 0x8302, 0xC000,
                                           0xE000, 0x2038, 0x4312, 0x4302, 0x8312, 0x8302};

// The port and the windowing layer are declared before the plug-in that refers to them, so they
// are built earlier and destroyed later. Views released by the plug-in's destructor can then still
// lower the counter in ui.
struct Host {
  FakeFtdiPort port;
  FakeUi ui;
  ExtioPlugin plugin{port, ui};
  char name[16];
  char model[8];
  int type = 0;

  bool Init() {
    std::memset(name, 'x', sizeof(name));
    std::memset(model, 'x', sizeof(model));
    type = 0;
    return plugin.InitHW(name, model, &type);
  }
  void ExpectIdentity() const {
    EXPECT_EQ(std::memcmp(name, "Vantix52R\0", 10), 0);
    EXPECT_EQ(name[10], 'x');  // exactly ten bytes
    EXPECT_EQ(std::memcmp(model, "52R\0", 4), 0);
    EXPECT_EQ(model[4], 'x');
    EXPECT_EQ(type, 4);
  }
  std::vector<uint16_t> Words() const {
    DdsSerialModel model;
    model.Feed(port.AcceptedBytes());
    EXPECT_EQ(model.FramingErrors(), 0);
    return model.Values();
  }
};

int g_hostCalls = 0;
// The callback receives no pointer to the plug-in, so the echoing host has to reach it through a
// global that the test sets first.
ExtioPlugin* g_reentrantPlugin = nullptr;
void EXTIO_CDECL CountingHost(int, int status, float, void*) { g_hostCalls += status == 101 ? 1 : 1000; }
// A host that answers every change by setting the frequency it reads back.
void EXTIO_CDECL EchoingHost(int, int, float, void*) {
  ++g_hostCalls;
  // The assertion also returns from the function, which stops a runaway recursion after ten calls
  // instead of exhausting the stack.
  ASSERT_LT(g_hostCalls, 10) << "the host callback recursed";
  // Setting the frequency that is already in force moves nothing on the panel, so it raises no
  // further notification. That is what ends the exchange.
  g_reentrantPlugin->SetHWLO(g_reentrantPlugin->GetHWLO());
}

TEST(ExtioInitHW, FirstCallOpensProgramsAndShowsThePanel) {
  Host h;
  EXPECT_TRUE(h.Init());
  h.ExpectIdentity();
  EXPECT_EQ(h.port.calls[0], "ListDevices");
  EXPECT_EQ(h.Words(), kStartTrace);
  // The panel's first frequency chose filter 4 before the device opened.
  const uint8_t head[] = {0x45, 0x45, 0x45, 0x41};
  // 0x45 and 0x41 are the lead-in bytes 0x05 and 0x01 with filter 4 on the upper lines.
  EXPECT_EQ(std::memcmp(h.port.writes[0].bytes.data(), head, 4), 0);
  ASSERT_NE(h.plugin.Panel(), nullptr);
  EXPECT_TRUE(h.plugin.Panel()->State().visible);
  EXPECT_TRUE(h.ui.lastView->visible);
  EXPECT_EQ(h.plugin.Panel()->State().frequencyPosition, 7050000);
  EXPECT_EQ(h.plugin.GetHWLO(), 7050000);
  EXPECT_TRUE(h.ui.errors.empty());
  EXPECT_EQ(h.port.callsWhileClosed, 0);
}

TEST(ExtioInitHW, MissingDeviceShowsTheErrorAndFails) {
  Host h;
  h.port.deviceCount = 0;
  EXPECT_FALSE(h.Init());
  h.ExpectIdentity();
  ASSERT_EQ(h.ui.errors.size(), 1u);
  EXPECT_EQ(h.ui.errors[0], "Error|Vantix52R module not found.\nPlease reconnect and restart WinRad.");
  ASSERT_NE(h.plugin.Panel(), nullptr);
  EXPECT_FALSE(h.plugin.Panel()->State().visible);
  EXPECT_TRUE(h.port.writes.empty());
  // Nothing can be tuned now, and that is what the host is told.
  EXPECT_EQ(h.plugin.SetHWLO(7100000), 1);
  // The second call repeats the failure from memory: no new message and no new search for a
  // device.
  EXPECT_FALSE(h.Init());
  EXPECT_EQ(h.ui.errors.size(), 1u);
  EXPECT_EQ(h.port.CountCalls("ListDevices"), 1u);
}

TEST(ExtioInitHW, AFailedWriteDuringStartUpFailsThisAndEveryLaterCall) {
  for (size_t failing = 0; failing < kStartTrace.size(); ++failing) {
    Host h;
    // Driver errors and short writes alternate, so both kinds of failure are spread over the start
    // sequence.
    h.port.writeFaults[failing] = failing % 2 == 0 ? WriteFault::Status : WriteFault::Short;
    EXPECT_FALSE(h.Init()) << failing;
    EXPECT_EQ(h.port.writes.size(), kStartTrace.size()) << failing;  // the rest still went out
    // No fault is set for a thirteenth write, so this failure can only come from the remembered
    // result.
    EXPECT_FALSE(h.Init()) << failing;
    h.ExpectIdentity();
  }
}

TEST(ExtioInitHW, SecondCallRewritesTheIdentityWithoutTouchingTheDevice) {
  Host h;
  ASSERT_TRUE(h.Init());
  // The total number of driver calls is compared, which would reveal a reopen as well as a write.
  const size_t calls = h.port.calls.size();
  EXPECT_TRUE(h.Init());
  h.ExpectIdentity();
  EXPECT_EQ(h.port.calls.size(), calls);
  EXPECT_EQ(h.ui.viewsCreated, 1);
}

TEST(ExtioInitHW, ToleratesNullIdentityPointers) {
  Host h;
  EXPECT_TRUE(h.plugin.InitHW(nullptr, nullptr, nullptr));
}

TEST(ExtioCloseHW, DestroysThePanelClosesOnceAndALaterInitFails) {
  Host h;
  ASSERT_TRUE(h.Init());
  h.plugin.CloseHW();
  EXPECT_EQ(h.plugin.Panel(), nullptr);
  EXPECT_EQ(h.ui.viewsAlive, 0);
  EXPECT_FALSE(h.port.open);
  h.plugin.CloseHW();
  EXPECT_EQ(h.port.CountCalls("Close"), 1u);
  const size_t calls = h.port.calls.size();
  // Closing is final for this object. InitHW still fills in the identity but neither touches the
  // port nor builds a new panel.
  EXPECT_FALSE(h.Init());
  h.ExpectIdentity();
  EXPECT_EQ(h.port.calls.size(), calls);
  EXPECT_EQ(h.plugin.Panel(), nullptr);
  EXPECT_EQ(h.port.callsWhileClosed, 0);
}

TEST(ExtioCloseHW, BeforeInitOrAfterAMissingDeviceClosesNothing) {
  Host before;
  before.plugin.CloseHW();
  EXPECT_TRUE(before.port.calls.empty());
  Host missing;
  missing.port.deviceCount = 0;
  // A failed InitHW still creates a panel, so CloseHW has a view to release even though there is
  // no device to close.
  missing.Init();
  missing.plugin.CloseHW();
  EXPECT_EQ(missing.port.CountCalls("Close"), 0u);
  EXPECT_EQ(missing.ui.viewsAlive, 0);
}

TEST(ExtioSetHWLO, AcceptsZeroToSeventyFiveMegahertz) {
  struct Case {
    int32_t hz;
    int result;
    int32_t lo;
  };
  // Both ends of the range are accepted. Refused values, including the extremes of the 32-bit
  // type, must leave the frequency at the starting 7,050,000 Hz.
  const Case cases[] = {
      {7100000, 0, 7100000}, {75000000, 0, 75000000}, {0, 0, 0},
      {75000001, 1, 7050000}, {-1, 1, 7050000}, {INT32_MIN, 1, 7050000}, {INT32_MAX, 1, 7050000},
  };
  for (const Case& c : cases) {
    Host h;
    ASSERT_TRUE(h.Init());
    h.port.writes.clear();
    EXPECT_EQ(h.plugin.SetHWLO(c.hz), c.result) << c.hz;
    EXPECT_EQ(h.plugin.GetHWLO(), c.lo) << c.hz;
    EXPECT_EQ(h.plugin.Panel()->State().frequencyPosition, c.lo) << c.hz;
    // With the start sequence cleared beforehand, any write here belongs to this call; a refused
    // frequency must send none.
    EXPECT_EQ(h.port.writes.empty(), c.result != 0) << c.hz;
  }
}

TEST(ExtioSetHWLO, ProgramsDirectlyThenThroughThePanelAndNotifiesOnce) {
  Host h;
  ASSERT_TRUE(h.Init());
  h.plugin.SetCallback(CountingHost);
  h.port.writes.clear();
  g_hostCalls = 0;
  EXPECT_EQ(h.plugin.SetHWLO(20000000), 0);
  EXPECT_EQ(g_hostCalls, 1);
  const std::vector<uint16_t> words = h.Words();
  ASSERT_EQ(words.size(), 12u);  // 4 direct, 4 from the slider, 4 with the new filter
  // 20 MHz lies in the band from 18.5 to 30 MHz, filter 0, so the panel leaves filter 4 and the
  // frequencies go out once more on the new lines.
  EXPECT_EQ(h.plugin.Panel()->State().filterIndex, 0);
  EXPECT_EQ(h.plugin.Panel()->State().frequencyText, "20000000");
}

TEST(ExtioSetHWLO, AFailedWriteIsNotReportedAsTuned) {
  Host h;
  ASSERT_TRUE(h.Init());
  // Start-up made twelve writes, so index 13 is the second word of the next call. One short word
  // among several is enough for the result to be 1.
  h.port.writeFaults[h.port.writes.size() + 1] = WriteFault::Short;
  EXPECT_EQ(h.plugin.SetHWLO(7100000), 1);
  h.port.allWritesFail = true;
  EXPECT_EQ(h.plugin.SetHWLO(7200000), 1);
  h.port.allWritesFail = false;
  // Earlier tuning failures are not held against later calls, unlike a failure during InitHW.
  EXPECT_EQ(h.plugin.SetHWLO(7300000), 0);
}

TEST(ExtioSetHWLO, AHostThatEchoesTheChangeDoesNotLoop) {
  Host h;
  ASSERT_TRUE(h.Init());
  g_reentrantPlugin = &h.plugin;
  h.plugin.SetCallback(EchoingHost);
  g_hostCalls = 0;
  EXPECT_EQ(h.plugin.SetHWLO(14000000), 0);
  EXPECT_EQ(g_hostCalls, 1);
  EXPECT_EQ(h.plugin.GetHWLO(), 14000000);
}

// Without a panel the show, hide and callback requests are dropped, not saved up. This is why the
// callback has to be given again after InitHW.
TEST(ExtioCalls, BeforeInitTouchNoPanelAndACallbackIsNotKept) {
  Host h;
  h.plugin.ShowGUI();
  h.plugin.HideGUI();
  h.plugin.SetCallback(CountingHost);
  EXPECT_EQ(h.plugin.Panel(), nullptr);
  EXPECT_EQ(h.ui.viewsCreated, 0);
  EXPECT_EQ(h.plugin.GetHWLO(), 7050000);
  // The refused frequency is not kept as the current one either: InitHW below still starts
  // normally.
  EXPECT_EQ(h.plugin.SetHWLO(7100000), 1);  // no device yet
  EXPECT_TRUE(h.port.calls.empty());
  EXPECT_EQ(h.plugin.Panel(), nullptr);

  ASSERT_TRUE(h.Init());
  g_hostCalls = 0;
  EXPECT_EQ(h.plugin.SetHWLO(7200000), 0);
  EXPECT_EQ(g_hostCalls, 0);
}

TEST(ExtioCalls, AfterCloseTouchNoPanel) {
  Host h;
  ASSERT_TRUE(h.Init());
  h.plugin.CloseHW();
  const size_t calls = h.port.calls.size();
  h.plugin.ShowGUI();
  h.plugin.HideGUI();
  h.plugin.SetCallback(CountingHost);
  EXPECT_EQ(h.plugin.SetHWLO(7100000), 1);
  EXPECT_EQ(h.ui.viewsAlive, 0);
  EXPECT_EQ(h.plugin.Panel(), nullptr);
  // The call count covers the refused SetHWLO as well, so no write may reach the port after it was
  // closed.
  EXPECT_EQ(h.port.calls.size(), calls);
}

TEST(ExtioShowHideGUI, ShowAndHideThePanel) {
  Host h;
  ASSERT_TRUE(h.Init());
  h.plugin.HideGUI();
  EXPECT_FALSE(h.ui.lastView->visible);
  h.plugin.ShowGUI();
  EXPECT_TRUE(h.ui.lastView->visible);
}

TEST(ExtioFixedAnswers, StartHWStatusRateAndOpen) {
  // InitHW is deliberately not called: these answers do not depend on a device or a panel.
  Host h;
  struct Case {
    int32_t hz;
    int result;
  };
  for (const Case& c : {Case{0, 0}, Case{75000000, 0}, Case{7050000, 0}, Case{-1, 1}, Case{75000001, 1}}) {
    EXPECT_EQ(h.plugin.StartHW(c.hz), c.result) << c.hz;
  }
  EXPECT_EQ(h.plugin.GetStatus(), 0);
  EXPECT_EQ(h.plugin.GetHWSR(), 0);
  EXPECT_TRUE(h.plugin.OpenHW());
  EXPECT_TRUE(h.port.calls.empty());  // none of them tunes
}

}  // namespace
