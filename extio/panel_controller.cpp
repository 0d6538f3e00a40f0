/*
 * Keeps the panel's settings in one PanelState and carries them to the synthesiser, the host
 * callback and the view. The frequency box and the slider update each other through their change
 * handlers; the loop ends because both setters store the new value before running the handler and
 * return when nothing changed. Accepted user actions end with Refresh. There is no locking, and
 * the synthesiser must outlive the controller.
 */
#include "extio/panel_controller.h"

#include <algorithm>
#include <limits>

#include "extio/band_filters.h"

namespace extio {

bool ParsePanelInteger(const std::string& text, int64_t& value) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // Empty text and a lone sign both end up here, without a digit.
  if (at == text.size()) {
    return false;
  }
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
  int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') {
      return false;
    }
    const int digit = c - '0';
    // Tested before multiplying, so nothing overflows: from 922337203685477580 a digit 7 gives
    // exactly the limit, while an 8 saturates, and further digits stay there.
    magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

PanelController::PanelController(DdsSynth& dds) : dds_(dds) {
  // The form's create event.
  state_.frequencyMaximum = DssMaxFrequency();
}

void PanelController::AttachView(IPanelView* view) {
  view_ = view;
  Refresh();
}

void PanelController::SetFrequency(int32_t hz) {
  // Writing the text already moves the slider through FrequencyEditChange, so the move below finds
  // it in place and the synthesiser is tuned once, not twice.
  WriteFrequencyText(std::to_string(hz));
  MoveFrequencySlider(hz);
  Refresh();
}

void PanelController::SetVisible(bool visible) {
  state_.visible = visible;
  Refresh();
}

void PanelController::FrequencyTextEdited(const std::string& text) {
  WriteFrequencyText(text);
  Refresh();
}

void PanelController::FrequencyStep(bool up) {
  int64_t value = 0;
  if (!ParsePanelInteger(state_.frequencyText, value)) {
    return;  // bad text is ignored
  }
  // Cannot overflow: text that parses has already been replaced by the slider position. A step
  // down from 0 clamps to 0 and raises no event.
  value += up ? 1 : -1;
  value = std::clamp<int64_t>(value, 0, DssMaxFrequency());
  WriteFrequencyText(std::to_string(value));
  MoveFrequencySlider(value);
  Refresh();
}

void PanelController::FrequencySliderMoved(int32_t position) {
  MoveFrequencySlider(position);
  Refresh();
}

void PanelController::FilterChosen(int index) {
  if (index < 0 || index >= kPanelFilterItems) {
    return;  // no item selected
  }
  state_.filterIndex = index;
  dds_.DssSetFilter(static_cast<uint8_t>(index));
  Refresh();
}

void PanelController::AutoFilterClicked(bool checked) {
  state_.autoFilter = checked;
  if (checked) {
    // Switching to automatic applies the filter for the present frequency at once instead of
    // waiting for the next tuning.
    const uint8_t number = DssFilterForFrequency(state_.frequencyPosition);
    dds_.DssSetFilter(number);
    state_.filterIndex = number;
    state_.filterListEnabled = false;
  } else {
    state_.filterListEnabled = true;
  }
  Refresh();
}

void PanelController::DacClicked(bool checked) {
  state_.dac = checked;
  dds_.DssSetDacOutput(checked);
  Refresh();
}

void PanelController::StayOnTopClicked(bool checked) {
  state_.stayOnTop = checked;
  Refresh();
}

void PanelController::OpacityMoved(int value) {
  state_.opacity = std::clamp(value, kPanelOpacityMin, kPanelOpacityMax);
  Refresh();
}

void PanelController::WriteFrequencyText(const std::string& text) {
  if (text == state_.frequencyText) {
    return;  // an unchanged text raises no change event
  }
  // Stored before the handler runs, so a nested write of the same text returns early.
  state_.frequencyText = text;
  FrequencyEditChange();
}

void PanelController::MoveFrequencySlider(int64_t position) {
  const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(position, 0, state_.frequencyMaximum));
  if (clamped == state_.frequencyPosition) {
    return;  // an unmoved slider raises no change event
  }
  state_.frequencyPosition = clamped;
  FrequencyTrackBarChange();
}

void PanelController::FrequencyEditChange() {
  int64_t value = 0;
  if (!ParsePanelInteger(state_.frequencyText, value)) {
    // Half-typed text such as an empty box or a single minus stays as it is, and the tuning does
    // not move.
    return;
  }
  MoveFrequencySlider(std::min<int64_t>(value, DssMaxFrequency()));
  // When the slider was already where the capped value lands, it raised no event to correct the
  // box; correct it here so the box never shows a frequency other than the tuned one.
  WriteFrequencyText(std::to_string(state_.frequencyPosition));
}

void PanelController::FrequencyTrackBarChange() {
  WriteFrequencyText(std::to_string(state_.frequencyPosition));
  dds_.DssSetFrequency(0, state_.frequencyPosition);
  dds_.DssSetFrequency(1, state_.frequencyPosition);
  // The state and the synthesiser already hold the new frequency when the host is told.
  if (callback_ != nullptr) {
    callback_(kExtioCallbackCount, kExtioStatusLoChanged, 0.0f, nullptr);
  }
  if (state_.autoFilter) {
    // Reads the position again, so a host that retuned from inside the callback still gets the
    // filter for the latest frequency.
    const uint8_t number = DssFilterForFrequency(state_.frequencyPosition);
    dds_.DssSetFilter(number);
    state_.filterIndex = number;
  }
}

void PanelController::Refresh() {
  if (view_ != nullptr) {
    view_->Show(state_);
  }
}

}  // namespace extio
