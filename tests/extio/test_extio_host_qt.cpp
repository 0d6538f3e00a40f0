// The built plug-in loaded by a Qt host (an offscreen QApplication): the panel is a real window and
// the missing-device message is a modal box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTimer>

#include "tests/extio/extio_host.h"
#include "tests/extio/fake_libftdi.h"

namespace {

using extio_test::ExtioHost;
using fake_libftdi::Fake;

// Loads the built library into a process that has a QApplication, so InitHW creates a real window
// that the tests find among the top-level widgets. Host calls go in through the exports and the
// results are read from the widgets themselves. The application must exist before the library is
// asked for a panel, and CloseHW must destroy the panel before the library is unloaded.
constexpr const char* kPlugin = EXTIO_PLUGIN_PATH;

QApplication& App() {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both need
  // static storage.
  static int argc = 1;
  static char name[] = "test_extio_host_qt";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing a QApplication down among the other statics at exit is not safe.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Looks the window up by object name because the tests hold no pointer to it. A null result means
// that no panel exists, which some checks rely on.
QWidget* FindPanel() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "TGuiControlPanel") {
      return widget;
    }
  }
  return nullptr;
}

class ExtioQtHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    fake_libftdi::Reset();
    ASSERT_TRUE(host.Load(kPlugin)) << dlerror();
  }
  void TearDown() override {
    host.CloseHW();
    // The window has to be gone before the unload, because code from the library must not be
    // needed by a widget that outlives it.
    EXPECT_EQ(FindPanel(), nullptr);
    EXPECT_TRUE(host.Unload(kPlugin));
    EXPECT_EQ(Fake().contextsAlive, 0);
    fake_libftdi::Reset();
  }
  bool Init() { return host.InitHW(name, model, &type); }

  ExtioHost host;
  // Ten and four bytes are exactly what InitHW fills, terminators included.
  char name[10];
  char model[4];
  int type = 0;
};

TEST_F(ExtioQtHostTest, ShowsThePanelWindowAndFollowsTheHost) {
  EXPECT_EQ(FindPanel(), nullptr);
  ASSERT_TRUE(Init());
  QWidget* panel = FindPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->windowTitle(), "Vantix52R Control Panel");
  EXPECT_EQ(panel->findChild<QLineEdit*>("FrequencyEdit")->text(), "7050000");

  EXPECT_EQ(host.SetHWLO(14250000), 0);
  EXPECT_EQ(panel->findChild<QSlider*>("FrequencyTrackBar")->value(), 14250000);
  host.HideGUI();
  EXPECT_FALSE(panel->isVisible());
  host.ShowGUI();
  EXPECT_TRUE(panel->isVisible());
  // The window refuses a close request; it disappears only through HideGUI or CloseHW.
  EXPECT_FALSE(panel->close());
  EXPECT_TRUE(panel->isVisible());
}

TEST_F(ExtioQtHostTest, MissingDeviceShowsTheErrorBoxAndLeavesThePanelHidden) {
  Fake().devices = 0;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer closer;
  closer.setInterval(10);
  // The message box is modal and InitHW does not return until it is answered, so the box has to be
  // read and accepted from a timer that fires inside its event loop. Ticks that arrive before the
  // box exists get a null pointer and do nothing.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->accept();
    }
  });
  closer.start();
  EXPECT_FALSE(Init());
  closer.stop();
  EXPECT_EQ(title, "Error");
  EXPECT_EQ(text, "Vantix52R module not found.\nPlease reconnect and restart WinRad.");
  EXPECT_EQ(icon, QMessageBox::Critical);
  // The panel is created even when the device is missing, but it is not shown.
  QWidget* panel = FindPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isVisible());
}

}  // namespace
