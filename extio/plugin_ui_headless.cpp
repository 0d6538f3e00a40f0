/*
 * Provides the windowing for a build without a toolkit: no panel view is created, and errors go to
 * standard error.
 */
#include "extio/plugin_ui.h"

namespace extio {

namespace {
class HeadlessUi final : public IPluginUi {
 public:
  std::unique_ptr<IPanelView> CreatePanelView(PanelController&) override { return nullptr; }
  void ShowError(const char* caption, const char* text) override { WriteErrorToStderr(caption, text); }
};
}  // namespace

std::unique_ptr<IPluginUi> MakePluginUi() { return std::make_unique<HeadlessUi>(); }

}  // namespace extio
