#pragma once
// The control panel's behaviour without a toolkit. The controller holds the state of every
// component and runs the event handlers in the order a form toolkit would: writing the frequency
// box runs its change handler when the text changes, moving the frequency slider runs its change
// handler when the position changes, and a programmatic filter selection runs no handler. A view
// (the Qt form, or none when the plug-in runs headless) forwards user actions here and shows the
// state it is given. Every tuning path ends in the slider's change handler, which programs the
// synthesiser and tells the host that the local oscillator moved.

#include <cstdint>
#include <string>

#include "extio/dds_synth.h"
#include "extio/extio_types.h"

namespace extio {

constexpr int kPanelFilterItems = 8;
// Item texts of the filter list; the item index is the filter number.
inline constexpr const char* kPanelFilterTexts[kPanelFilterItems] = {
    "18.5 - 30 Mhz", "0.5 - 1.2 Mhz", "Not connected", "1.2 - 5.5 Mhz",
    "5.5 - 10.5 Mhz", "30 - 70 Mhz", "10.5 - 18.5", "Bypass (no filter)",
};
constexpr int kPanelOpacityMin = 32;
constexpr int kPanelOpacityMax = 255;

struct PanelState {
  std::string frequencyText = "0";
  int32_t frequencyPosition = 0;  // Hz; the slider's minimum is 0
  int32_t frequencyMaximum = 0;   // set when the form is created
  int filterIndex = 7;
  bool filterListEnabled = false;
  bool autoFilter = true;
  bool dac = false;
  bool stayOnTop = false;
  int opacity = kPanelOpacityMax;
  bool visible = false;
};

class IPanelView {
 public:
  virtual ~IPanelView() = default;
  // Show the whole state; called after every change. Must not call back into the controller.
  virtual void Show(const PanelState& state) = 0;
};

class PanelController {
 public:
  explicit PanelController(DdsSynth& dds);
  PanelController(const PanelController&) = delete;
  PanelController& operator=(const PanelController&) = delete;

  void AttachView(IPanelView* view);
  const PanelState& State() const { return state_; }

  // Calls from the plug-in.
  void SetFrequency(int32_t hz);
  void SetCallback(ExtIOCallback callback) { callback_ = callback; }
  void SetVisible(bool visible);

  // User actions forwarded by the view.
  void FrequencyTextEdited(const std::string& text);
  void FrequencyStep(bool up);
  void FrequencySliderMoved(int32_t position);
  void FilterChosen(int index);
  void AutoFilterClicked(bool checked);
  void DacClicked(bool checked);
  void StayOnTopClicked(bool checked);
  void OpacityMoved(int value);
  // The user cannot close the panel; only the host hides or destroys it.
  bool CloseQuery() const { return false; }

 private:
  void WriteFrequencyText(const std::string& text);
  void MoveFrequencySlider(int64_t position);
  void FrequencyEditChange();
  void FrequencyTrackBarChange();
  void Refresh();

  DdsSynth& dds_;
  IPanelView* view_ = nullptr;
  ExtIOCallback callback_ = nullptr;
  PanelState state_;
};

// Parses an optionally signed decimal integer; digits beyond the int64 range saturate. false for
// anything else (empty text, other characters).
bool ParsePanelInteger(const std::string& text, int64_t& value);

}  // namespace extio
