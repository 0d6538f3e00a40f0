// The Qt panel view offscreen: its components and settings, and the panel's behaviour driven
// through real widget events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "extio/dds_synth.h"
#include "extio/panel_controller.h"
#include "extio/qt/panel_view_qt.h"
#include "tests/extio/dds_serial_model.h"
#include "tests/extio/fake_ftdi_port.h"

namespace {

// QApplication keeps references to argc and argv for its whole life, so both are static; the first
// call builds the one instance a process may have.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_extio_panel_qt";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing a QApplication down among the other statics at exit is not safe.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Drives a real view and controller over a fake port. Each member is built on the one above it, so
// the declaration order matters, and the view, declared last, is destroyed first.
class PanelViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(dds.DssOpenDevice());
    view = std::make_unique<extio::QtPanelView>(panel);
    panel.AttachView(view.get());
    panel.SetFrequency(7000000);
    panel.SetVisible(true);
    // Opening the device and tuning to 7 MHz may already have written to the port; clearing here
    // lets a test count only its own traffic.
    port.writes.clear();
  }
  // The members die after TearDown, the view before the panel, so the panel has to let go of its
  // view pointer here.
  void TearDown() override { panel.AttachView(nullptr); }

  // Looks a widget up by object name. ASSERT needs a void function, so a missing widget is
  // reported with its name and null is returned.
  template <typename T>
  T* Find(const char* name) const {
    T* found = view->Widget()->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Selecting everything makes the first key replace the old text. No Enter follows, so the tests
  // rely on the panel reacting as the text changes.
  void TypeFrequency(const char* text) {
    QLineEdit* edit = Find<QLineEdit>("FrequencyEdit");
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  size_t WordsSent() const {
    extio_test::DdsSerialModel model;
    model.Feed(port.AcceptedBytes());
    return model.Values().size();
  }

  extio_test::FakeFtdiPort port;
  extio::DdsSynth dds{port};
  extio::PanelController panel{dds};
  std::unique_ptr<extio::QtPanelView> view;
};

TEST_F(PanelViewTest, HasTheFormsComponentsAndSettings) {
  QWidget* form = view->Widget();
  EXPECT_EQ(form->windowTitle(), "Vantix52R Control Panel");
  EXPECT_EQ(form->size(), QSize(486, 149));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());  // not resizable
  EXPECT_TRUE(form->isVisible());

  QComboBox* filter = Find<QComboBox>("FilterComboBox");
  const QStringList items = {"18.5 - 30 Mhz", "0.5 - 1.2 Mhz", "Not connected", "1.2 - 5.5 Mhz",
                             "5.5 - 10.5 Mhz", "30 - 70 Mhz", "10.5 - 18.5", "Bypass (no filter)"};
  ASSERT_EQ(filter->count(), items.size());
  for (int i = 0; i < filter->count(); ++i) {
    EXPECT_EQ(filter->itemText(i), items[i]);
  }
  EXPECT_FALSE(filter->isEnabled());
  // SetUp tuned to 7000000 Hz, which lies in 5.5 - 10.5 Mhz, item 4 counted from zero.
  EXPECT_EQ(filter->currentIndex(), 4);

  QSlider* frequency = Find<QSlider>("FrequencyTrackBar");
  EXPECT_EQ(frequency->maximum(), 75000000);
  EXPECT_EQ(frequency->minimum(), 0);
  EXPECT_EQ(frequency->pageStep(), 10000);
  EXPECT_EQ(frequency->tickInterval(), 1000000);
  EXPECT_EQ(frequency->value(), 7000000);
  EXPECT_EQ(frequency->width(), 486);

  QSlider* opacity = Find<QSlider>("AlphaTrackBar");
  EXPECT_EQ(opacity->minimum(), 32);
  EXPECT_EQ(opacity->maximum(), 255);
  EXPECT_EQ(opacity->value(), 255);
  EXPECT_EQ(opacity->pageStep(), 16);
  EXPECT_EQ(opacity->tickInterval(), 16);

  QLineEdit* edit = Find<QLineEdit>("FrequencyEdit");
  EXPECT_EQ(edit->text(), "7000000");
  EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
  EXPECT_TRUE(edit->font().bold());
  EXPECT_EQ(Find<QLabel>("FrequencyEditLabel")->buddy(), edit);
  EXPECT_EQ(Find<QLabel>("FilterComboLabel")->buddy(), filter);
  EXPECT_EQ(Find<QLabel>("HzStaticText")->text(), "Hz");
  EXPECT_TRUE(Find<QCheckBox>("AutoFilterCheckBox")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("DacCheckBox")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("StayOnTopCheckBox")->isChecked());
  EXPECT_EQ(Find<QCheckBox>("AutoFilterCheckBox")->text(), "Automatic filter selection");
}

TEST_F(PanelViewTest, TypingAboveTheTopMovesTheSliderToIt) {
  // Only the last digit crosses the limit: 8000000 is still below 75000000 and 80000000 is above
  // it. Slider, text and DDS then have to agree on the limit.
  TypeFrequency("80000000");
  EXPECT_EQ(Find<QSlider>("FrequencyTrackBar")->value(), 75000000);
  EXPECT_EQ(Find<QLineEdit>("FrequencyEdit")->text(), "75000000");
  EXPECT_EQ(dds.DssGetFrequency(0), 75000000.0);
}

TEST_F(PanelViewTest, TypingLettersChangesNothing) {
  TypeFrequency("abc");
  EXPECT_EQ(Find<QSlider>("FrequencyTrackBar")->value(), 7000000);
  EXPECT_EQ(Find<QLineEdit>("FrequencyEdit")->text(), "abc");
  EXPECT_EQ(port.writes.size(), 0u);
}

TEST_F(PanelViewTest, MovingTheSliderSwitchesTheAutomaticFilter) {
  QSlider* frequency = Find<QSlider>("FrequencyTrackBar");
  frequency->setValue(20000000);
  QComboBox* filter = Find<QComboBox>("FilterComboBox");
  EXPECT_EQ(filter->currentText(), "18.5 - 30 Mhz");
  EXPECT_EQ(Find<QLineEdit>("FrequencyEdit")->text(), "20000000");
  // The move changes both frequency and filter, so more goes out than the 4 words a manual filter
  // change takes below.
  EXPECT_EQ(WordsSent(), 8u);
}

TEST_F(PanelViewTest, StepButtonsMoveOneHertzAndStopAtZero) {
  QToolButton* up = Find<QToolButton>("FrequencyUpDownUp");
  QToolButton* down = Find<QToolButton>("FrequencyUpDownDown");
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>("FrequencyEdit")->text(), "7000001");
  TypeFrequency("0");
  // Typing 0 retunes the DDS, so its writes are dropped before checking that a step down at zero
  // sends nothing.
  port.writes.clear();
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>("FrequencyEdit")->text(), "0");
  EXPECT_EQ(Find<QSlider>("FrequencyTrackBar")->value(), 0);
  EXPECT_EQ(port.writes.size(), 0u);
}

TEST_F(PanelViewTest, ManualFilterChoiceOnceAutomaticIsOff) {
  QComboBox* filter = Find<QComboBox>("FilterComboBox");
  QTest::mouseClick(Find<QCheckBox>("AutoFilterCheckBox"), Qt::LeftButton);
  EXPECT_FALSE(panel.State().autoFilter);
  EXPECT_TRUE(filter->isEnabled());
  // The combo still stands on item 4, picked automatically for 7 MHz, so one Down lands on item 5.
  QTest::keyClick(filter, Qt::Key_Down);  // item 5, "30 - 70 Mhz"
  EXPECT_EQ(panel.State().filterIndex, 5);
  EXPECT_EQ(dds.FilterBits(), 0x50);
  // The port was not cleared after the checkbox click, so the 4 words cover both actions.
  EXPECT_EQ(WordsSent(), 4u);
}

TEST_F(PanelViewTest, RefusesToClose) {
  QWidget* form = view->Widget();
  // close() returns false when the widget ignores the close event; hiding goes through the
  // controller instead.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  panel.SetVisible(false);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(PanelViewTest, StayOnTopOpacityAndDac) {
  QWidget* form = view->Widget();
  QTest::mouseClick(Find<QCheckBox>("StayOnTopCheckBox"), Qt::LeftButton);
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Changing window flags hides a Qt widget, so the view has to show it again after the switch.
  EXPECT_TRUE(form->isVisible());
  QTest::mouseClick(Find<QCheckBox>("StayOnTopCheckBox"), Qt::LeftButton);
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  Find<QSlider>("AlphaTrackBar")->setValue(128);
  EXPECT_NEAR(form->windowOpacity(), 128.0 / 255.0, 1.0 / 255.0);
  EXPECT_EQ(panel.State().opacity, 128);

  QTest::mouseClick(Find<QCheckBox>("DacCheckBox"), Qt::LeftButton);
  EXPECT_TRUE(panel.State().dac);
  extio_test::DdsSerialModel model;
  model.Feed(port.AcceptedBytes());
  // The port has collected everything since SetUp, so a single word also shows that the
  // stay-on-top and opacity changes sent none.
  EXPECT_EQ(model.Values(), (std::vector<uint16_t>{0x2028}));
}

}  // namespace
