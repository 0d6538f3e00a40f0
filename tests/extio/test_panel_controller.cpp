// The control panel's behaviour through its toolkit-free controller, over the real synthesiser
// code and a fake port; the words the panel sends are decoded by the serial model.

#include <gtest/gtest.h>

#include "extio/dds_synth.h"
#include "extio/panel_controller.h"
#include "tests/extio/dds_serial_model.h"
#include "tests/extio/fake_ftdi_port.h"

namespace {

using extio::PanelController;
using extio_test::DdsSerialModel;
using extio_test::FakeFtdiPort;

// Drives the panel's controller the way a window would, with typed text, steps, slider moves and
// clicks, and checks three outputs: the state handed to the view, the words that reach the port
// and the notifications to the host. A real change of frequency programs both registers, lets the
// automatic filter follow and tells the host once, while a request for the current position does
// nothing. The Panel fixture opens the device and clears the global counters, so tests start from
// a known frequency and an empty port.
int g_hostCalls = 0;
int g_lastStatus = 0;
void EXTIO_CDECL CountingHost(int count, int status, float offset, void* data) {
  ++g_hostCalls;
  // The status is stored negated if any other argument is wrong, so a check for 101 covers all
  // four arguments.
  g_lastStatus = (count == -1 && offset == 0.0f && data == nullptr) ? status : -status;
}

// Keeps a copy of the state from the latest Show, so checks see what the view was really told and
// not what the controller holds.
struct RecordingView final : extio::IPanelView {
  int shows = 0;
  extio::PanelState last;
  void Show(const extio::PanelState& state) override {
    ++shows;
    last = state;
  }
};

struct Panel {
  FakeFtdiPort port;
  extio::DdsSynth dds{port};
  PanelController panel{dds};
  RecordingView view;
  Panel() {
    EXPECT_TRUE(dds.DssOpenDevice());
    panel.AttachView(&view);
    // The counters are globals shared by the tests in this file, so each fixture starts them from
    // zero.
    g_hostCalls = 0;
  }
  // Start from a frequency reached by a real move (so the synthesiser holds it too), then forget
  // what that wrote.
  explicit Panel(int32_t hz) : Panel() {
    // A request for the current position is ignored, and a new controller stands at 0. Going to a
    // neighbour first guarantees that the second call is a real move even for 0 Hz: 1, then 0. At
    // the top the neighbour is one below, since 75,000,001 would be out of range.
    panel.SetFrequency(hz < 75000000 ? hz + 1 : hz - 1);
    panel.SetFrequency(hz);
    port.writes.clear();
  }
  DdsSerialModel Decoded() const {
    DdsSerialModel model;
    model.Feed(port.AcceptedBytes());
    return model;
  }
};

// No device is opened and no view attached: the settings must be complete from construction alone.
// Filter 7 fits the starting position, as 0 Hz lies in none of the bands.
TEST(PanelController, StartsWithTheFormsSettings) {
  FakeFtdiPort port;
  extio::DdsSynth dds(port);
  PanelController panel(dds);
  const extio::PanelState& s = panel.State();
  EXPECT_EQ(s.frequencyText, "0");
  EXPECT_EQ(s.frequencyPosition, 0);
  EXPECT_EQ(s.frequencyMaximum, 75000000);
  EXPECT_EQ(s.filterIndex, 7);
  EXPECT_FALSE(s.filterListEnabled);
  EXPECT_TRUE(s.autoFilter);
  EXPECT_FALSE(s.dac);
  EXPECT_FALSE(s.stayOnTop);
  EXPECT_EQ(s.opacity, 255);
  EXPECT_FALSE(s.visible);
  EXPECT_FALSE(panel.CloseQuery());
}

TEST(PanelSetFrequency, ProgramsBothRegistersThenTheFollowingFilter) {
  Panel p;
  p.panel.SetFrequency(7050000);
  const DdsSerialModel model = p.Decoded();
  // Both registers receive the same frequency, first on the old filter's lines and then again
  // after the filter has moved to 4, so eight words go out for one move.
  EXPECT_EQ(model.Values(), (std::vector<uint16_t>{0x4312, 0x4302, 0x8312, 0x8302, 0x4312, 0x4302, 0x8312, 0x8302}));
  // The first pair goes out before the filter changes, the second on the new filter's lines.
  EXPECT_EQ(model.Words()[0].filterLines, 7);
  EXPECT_EQ(model.Words()[4].filterLines, 4);
  EXPECT_EQ(p.view.last.frequencyText, "7050000");
  EXPECT_EQ(p.view.last.frequencyPosition, 7050000);
  EXPECT_EQ(p.view.last.filterIndex, 4);
}

TEST(PanelSetFrequency, RaisesNoEventWhenNothingChanges) {
  Panel p(7050000);
  p.panel.SetCallback(CountingHost);
  p.panel.SetFrequency(7050000);
  EXPECT_TRUE(p.port.writes.empty());
  EXPECT_EQ(g_hostCalls, 0);
}

TEST(PanelFrequencyBox, TypedTextTunesCapsAndCorrectsTheBox) {
  struct Case {
    const char* name;
    int32_t start;
    const char* typed;
    int32_t position;
    const char* shown;
    bool tunes;
  };
  // Text that is not a number leaves both box and position alone. A number is limited to 0 to
  // 75,000,000 and written back in plain form: "-5" becomes "0" and "007050000" becomes "7050000".
  // Only a changed position tunes, so correcting the text by itself sends no words and makes no
  // notification.
  const Case cases[] = {
      {"plain number", 7000000, "7100000", 7100000, "7100000", true},
      {"above the top is capped", 7000000, "80000000", 75000000, "75000000", true},
      {"above the top when already there", 75000000, "750000000", 75000000, "75000000", false},
      {"huge number", 7000000, "99999999999999999999999", 75000000, "75000000", true},
      {"letters are ignored", 7000000, "abc", 7000000, "abc", false},
      {"empty box is ignored", 7000000, "", 7000000, "", false},
      {"lone sign is ignored", 7000000, "-", 7000000, "-", false},
      {"negative goes to zero", 7000000, "-5", 0, "0", true},
      {"negative when already at zero", 0, "-5", 0, "0", false},
      {"leading zeros are dropped", 7050000, "007050000", 7050000, "7050000", false},
      {"explicit plus sign", 7000000, "+1000", 1000, "1000", true},
  };
  for (const Case& c : cases) {
    Panel p(c.start);
    p.panel.SetCallback(CountingHost);
    p.panel.FrequencyTextEdited(c.typed);
    EXPECT_EQ(p.panel.State().frequencyPosition, c.position) << c.name;
    EXPECT_EQ(p.panel.State().frequencyText, c.shown) << c.name;
    EXPECT_EQ(p.view.last.frequencyText, c.shown) << c.name;
    EXPECT_EQ(!p.port.writes.empty(), c.tunes) << c.name;
    EXPECT_EQ(g_hostCalls, c.tunes ? 1 : 0) << c.name;
    // In the cases that do not tune, this passes because the fixture reached the start frequency
    // by a real move, which also stored it in the synthesiser.
    EXPECT_EQ(p.dds.DssGetFrequency(0), c.position) << c.name;
  }
}

TEST(PanelFrequencyStep, StepsOneHertzWithinTheRange) {
  struct Case {
    int32_t start;
    bool up;
    int32_t position;
  };
  // At 0 and at 75,000,000 a step outward leaves the position where it is and writes nothing.
  const Case cases[] = {
      {7050000, true, 7050001}, {7050000, false, 7049999}, {0, false, 0}, {0, true, 1},
      {75000000, true, 75000000}, {75000000, false, 74999999},
  };
  for (const Case& c : cases) {
    Panel p(c.start);
    p.panel.FrequencyStep(c.up);
    EXPECT_EQ(p.panel.State().frequencyPosition, c.position) << c.start << (c.up ? " up" : " down");
    EXPECT_EQ(p.panel.State().frequencyText, std::to_string(c.position));
    EXPECT_EQ(p.port.writes.empty(), c.position == c.start);
  }
}

TEST(PanelFrequencyStep, IgnoresBadTextInTheBox) {
  Panel p(7050000);
  // A step needs a readable number in the box. With "7x" it neither moves the position nor
  // replaces the text.
  p.panel.FrequencyTextEdited("7x");
  p.panel.FrequencyStep(true);
  EXPECT_EQ(p.panel.State().frequencyText, "7x");
  EXPECT_EQ(p.panel.State().frequencyPosition, 7050000);
  EXPECT_TRUE(p.port.writes.empty());
}

TEST(PanelSlider, AutomaticFilterFollowsTheFrequency) {
  Panel p(7000000);
  EXPECT_EQ(p.panel.State().filterIndex, 4);  // "5.5 - 10.5 Mhz"
  p.panel.FrequencySliderMoved(20000000);
  EXPECT_EQ(p.panel.State().filterIndex, 0);  // "18.5 - 30 Mhz"
  EXPECT_STREQ(extio::kPanelFilterTexts[p.panel.State().filterIndex], "18.5 - 30 Mhz");
  EXPECT_EQ(p.panel.State().frequencyText, "20000000");
  const DdsSerialModel model = p.Decoded();
  // Four words come from the move and four from the filter change; the last ones must already
  // carry filter 0.
  ASSERT_EQ(model.Words().size(), 8u);
  EXPECT_EQ(model.Words().back().filterLines, 0);
}

TEST(PanelSlider, TellsTheHostOncePerRealMoveAndOnlyAfterSetCallback) {
  Panel p(7000000);
  p.panel.FrequencySliderMoved(7000001);
  EXPECT_EQ(g_hostCalls, 0);
  p.panel.SetCallback(CountingHost);
  p.panel.FrequencySliderMoved(7000002);
  EXPECT_EQ(g_hostCalls, 1);
  EXPECT_EQ(g_lastStatus, 101);
  p.panel.FrequencySliderMoved(7000002);
  p.panel.FrequencySliderMoved(90000000);  // clamped to the top: a real move
  p.panel.FrequencySliderMoved(80000000);  // clamped to the same top: none
  // Only two of the moves made since SetCallback count: to 7,000,002 and to the top. The repeated
  // position and the second clamped value arrive where the slider already stands.
  EXPECT_EQ(g_hostCalls, 2);
  EXPECT_EQ(p.panel.State().frequencyPosition, 75000000);
}

TEST(PanelFilterList, ManualChoiceWhileAutomaticIsOff) {
  Panel p(7000000);
  p.panel.AutoFilterClicked(false);
  EXPECT_TRUE(p.panel.State().filterListEnabled);
  EXPECT_EQ(p.panel.State().filterIndex, 4);  // stays as it was
  // Switching the automatic choice off only unlocks the list. Nothing is sent, because the filter
  // in use has not changed.
  EXPECT_TRUE(p.port.writes.empty());

  p.panel.FilterChosen(3);
  EXPECT_EQ(p.dds.FilterBits(), 0x30);
  // Choosing a filter resends both stored frequencies, two words each, since the filter lines
  // travel only with written words.
  EXPECT_EQ(p.Decoded().Values().size(), 4u);
  p.port.writes.clear();
  p.panel.FrequencySliderMoved(20000000);  // no longer follows the frequency
  EXPECT_EQ(p.panel.State().filterIndex, 3);
  EXPECT_EQ(p.Decoded().Values().size(), 4u);

  p.port.writes.clear();
  // -1 must not reach the filter bits, so the earlier 0x30 stays in place.
  p.panel.FilterChosen(-1);  // no item selected
  EXPECT_TRUE(p.port.writes.empty());
  EXPECT_EQ(p.dds.FilterBits(), 0x30);

  // Switching back applies the filter for the current 20 MHz at once, without waiting for the next
  // move: filter 0, so the bits become 0x00.
  p.panel.AutoFilterClicked(true);
  EXPECT_FALSE(p.panel.State().filterListEnabled);
  EXPECT_EQ(p.panel.State().filterIndex, 0);
  EXPECT_EQ(p.dds.FilterBits(), 0x00);
}

TEST(PanelDac, SwitchesTheSignBitSource) {
  Panel p(7000000);
  p.panel.DacClicked(true);
  EXPECT_TRUE(p.panel.State().dac);
  p.panel.DacClicked(false);
  // Each click sends a single control word. Turning the option off gives 0x2038, the same word
  // that ends the start sequence.
  EXPECT_EQ(p.Decoded().Values(), (std::vector<uint16_t>{0x2028, 0x2038}));
}

TEST(PanelWindow, OpacityStayOnTopAndVisibility) {
  Panel p;
  p.panel.OpacityMoved(100);
  EXPECT_EQ(p.view.last.opacity, 100);
  // Opacity is held between 32 and 255, so the window cannot be faded out completely.
  p.panel.OpacityMoved(5);
  EXPECT_EQ(p.view.last.opacity, 32);
  p.panel.OpacityMoved(999);
  EXPECT_EQ(p.view.last.opacity, 255);
  p.panel.StayOnTopClicked(true);
  EXPECT_TRUE(p.view.last.stayOnTop);
  p.panel.SetVisible(true);
  EXPECT_TRUE(p.view.last.visible);
  p.panel.SetVisible(false);
  EXPECT_FALSE(p.view.last.visible);
  // None of these settings concerns the device, so the port must stay untouched.
  EXPECT_TRUE(p.port.writes.empty());
}

TEST(ParsePanelInteger, AcceptsOnlySignedDecimalDigits) {
  struct Case {
    const char* text;
    bool parses;
    int64_t value;
  };
  // The whole text must be an optional sign followed by digits; spaces, hexadecimal and exponents
  // are refused. A number too large for 64 bits still parses, as INT64_MAX, which is why a huge
  // entry in the box ends at the top frequency instead of being ignored.
  const Case cases[] = {
      {"0", true, 0},       {"42", true, 42},    {"-42", true, -42},   {"+7", true, 7},
      {"", false, 0},       {"-", false, 0},     {" 1", false, 0},     {"1 ", false, 0},
      {"0x10", false, 0},   {"1e6", false, 0},   {"12a", false, 0},
      {"99999999999999999999", true, INT64_MAX},
  };
  for (const Case& c : cases) {
    int64_t value = -1;
    EXPECT_EQ(extio::ParsePanelInteger(c.text, value), c.parses) << c.text;
    // The value is checked only after a successful parse; nothing is required of it after a
    // refusal.
    if (c.parses) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
