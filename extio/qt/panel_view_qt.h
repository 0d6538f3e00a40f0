#pragma once
// The control panel as a Qt 6 window: a fixed dialog-style form whose components forward user
// actions to the panel controller and show the state it hands back. Programmatic updates are made
// with the components' signals blocked, so only the user's own actions reach the controller.

#include <memory>

#include "extio/panel_controller.h"

class QWidget;

namespace extio {

class PanelWidget;

class QtPanelView final : public IPanelView {
 public:
  explicit QtPanelView(PanelController& controller);
  ~QtPanelView() override;
  QtPanelView(const QtPanelView&) = delete;
  QtPanelView& operator=(const QtPanelView&) = delete;

  void Show(const PanelState& state) override;
  QWidget* Widget() const;

 private:
  PanelWidget* widget_;
};

// Form geometry and texts.
constexpr int kPanelWidth = 486;
constexpr int kPanelHeight = 149;
inline constexpr char kPanelCaption[] = "Vantix52R Control Panel";

}  // namespace extio
