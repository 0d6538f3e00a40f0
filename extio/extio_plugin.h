#pragma once
// The plug-in's behaviour behind its fourteen exports, free of any toolkit and driver: the
// first-start rule, the panel's lifetime, the frequency limits and the tuning. What the host
// process offers for windows (a panel view and an error box, or nothing) comes through IPluginUi.
// Every call runs on the host's user-interface thread; there are no locks.

#include <cstdint>
#include <memory>

#include "extio/dds_synth.h"
#include "extio/extio_types.h"
#include "extio/ftdi_port.h"
#include "extio/panel_controller.h"

namespace extio {

class IPluginUi {
 public:
  virtual ~IPluginUi() = default;
  // A view for the panel, or null when the host process has no toolkit (the panel then runs
  // without one).
  virtual std::unique_ptr<IPanelView> CreatePanelView(PanelController& controller) = 0;
  // A modal error box without owner, or a line on the standard error stream.
  virtual void ShowError(const char* caption, const char* text) = 0;
};

// Answer of StartHW and SetHWLO for a frequency that is refused or could not be tuned.
constexpr int kExtioRefused = 1;
constexpr int kExtioAccepted = 0;

class ExtioPlugin {
 public:
  ExtioPlugin(IFtdiPort& port, IPluginUi& ui);
  ~ExtioPlugin();
  ExtioPlugin(const ExtioPlugin&) = delete;
  ExtioPlugin& operator=(const ExtioPlugin&) = delete;

  bool InitHW(char* name, char* model, int* type);
  bool OpenHW() { return true; }
  void CloseHW();
  int StartHW(int32_t hz) const;
  int GetStatus() const { return 0; }
  void StopHW() {}
  int SetHWLO(int32_t hz);
  int32_t GetHWLO() const;
  // The sample rate belongs to the host's sound input.
  int32_t GetHWSR() const { return 0; }
  void SetCallback(ExtIOCallback callback);
  void ShowGUI();
  void HideGUI();

  // The panel, or null before InitHW and after CloseHW.
  const PanelController* Panel() const { return panel_.get(); }

 private:
  void DestroyPanel();

  DdsSynth dds_;
  IPluginUi& ui_;
  bool firstInit_ = true;
  bool started_ = false;  // the first start opened the device and programmed it completely
  std::unique_ptr<PanelController> panel_;
  std::unique_ptr<IPanelView> view_;
};

bool IsTunableFrequency(int32_t hz);

}  // namespace extio
