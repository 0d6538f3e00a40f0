// Windowing for a host that is a Qt 6 Widgets application; without one the plug-in runs headless.

#include <QApplication>
#include <QMessageBox>

#include "extio/plugin_ui.h"
#include "extio/qt/panel_view_qt.h"

namespace extio {

namespace {

bool HostHasQApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

class QtPluginUi final : public IPluginUi {
 public:
  std::unique_ptr<IPanelView> CreatePanelView(PanelController& controller) override {
    if (!HostHasQApplication()) {
      return nullptr;
    }
    return std::make_unique<QtPanelView>(controller);
  }

  void ShowError(const char* caption, const char* text) override {
    if (!HostHasQApplication()) {
      WriteErrorToStderr(caption, text);
      return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok);
    box.exec();
  }
};

}  // namespace

std::unique_ptr<IPluginUi> MakePluginUi() { return std::make_unique<QtPluginUi>(); }

}  // namespace extio
