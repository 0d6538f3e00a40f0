/*
 * Runs the plug-in from first start to close: the first InitHW builds the panel, then opens and
 * programs the synthesiser; SetHWLO tunes it and shows the frequency on the panel; CloseHW removes
 * the panel before closing the device. Panel calls do nothing while no panel exists, so a callback
 * set before InitHW is not kept.
 */
#include "extio/extio_plugin.h"

#include <cmath>
#include <cstring>

namespace extio {

// 75000000 passes, 75000001 and -1 do not.
bool IsTunableFrequency(int32_t hz) { return hz >= 0 && hz <= DssMaxFrequency(); }

ExtioPlugin::ExtioPlugin(IFtdiPort& port, IPluginUi& ui) : dds_(port), ui_(ui) {}

ExtioPlugin::~ExtioPlugin() { DestroyPanel(); }

bool ExtioPlugin::InitHW(char* name, char* model, int* type) {
  bool result = false;
  if (firstInit_) {
    firstInit_ = false;
    panel_ = std::make_unique<PanelController>(dds_);
    view_ = ui_.CreatePanelView(*panel_);
    panel_->AttachView(view_.get());
    const double loHz = dds_.DssGetFrequency(0);
    panel_->SetFrequency(static_cast<int32_t>(std::trunc(loHz)));
    if (dds_.DssOpenDevice()) {
      panel_->SetVisible(true);
      bool ok = dds_.DssInit();
      ok = dds_.DssSetFrequency(0, loHz) && ok;
      ok = dds_.DssSetFrequency(1, loHz) && ok;
      started_ = ok;
    } else {
      ui_.ShowError(kExtioErrorCaption, kExtioModuleNotFound);
    }
    result = started_;
  } else {
    // No second attempt: a failed first start stays failed, and after CloseHW nothing is open.
    result = started_ && dds_.IsOpen();
  }
  if (name != nullptr) {
    // The terminating zero is copied too, so the host's buffers need at least 10 bytes here and 4
    // for the model.
    std::memcpy(name, kExtioName, sizeof(kExtioName));
  }
  if (model != nullptr) {
    std::memcpy(model, kExtioModel, sizeof(kExtioModel));
  }
  if (type != nullptr) {
    *type = kExtioHardwareType;
  }
  return result;
}

void ExtioPlugin::CloseHW() {
  DestroyPanel();
  dds_.DssCloseDevice();
}

// Only checks the range; tuning is left to SetHWLO.
int ExtioPlugin::StartHW(int32_t hz) const { return IsTunableFrequency(hz) ? kExtioAccepted : kExtioRefused; }

int ExtioPlugin::SetHWLO(int32_t hz) {
  if (!IsTunableFrequency(hz)) {
    return kExtioRefused;
  }
  const bool first = dds_.DssSetFrequency(0, hz);
  // Sent even if the first register failed, and the panel follows in either case because the
  // stored frequency has already changed.
  const bool second = dds_.DssSetFrequency(1, hz);
  if (panel_ != nullptr) {
    panel_->SetFrequency(hz);
  }
  return first && second ? kExtioAccepted : kExtioRefused;
}

int32_t ExtioPlugin::GetHWLO() const {
  // Stored frequencies come from 0..75 MHz, so the truncated value always fits.
  return static_cast<int32_t>(std::trunc(dds_.DssGetFrequency(0)));
}

void ExtioPlugin::SetCallback(ExtIOCallback callback) {
  if (panel_ != nullptr) {
    panel_->SetCallback(callback);
  }
}

void ExtioPlugin::ShowGUI() {
  if (panel_ != nullptr) {
    panel_->SetVisible(true);
  }
}

void ExtioPlugin::HideGUI() {
  if (panel_ != nullptr) {
    panel_->SetVisible(false);
  }
}

void ExtioPlugin::DestroyPanel() {
  if (panel_ != nullptr) {
    // The controller lets go of the view before the view is destroyed, and the view goes before
    // the controller it was created with. A second run, from the destructor after CloseHW, finds
    // both empty.
    panel_->AttachView(nullptr);
  }
  view_.reset();
  panel_.reset();
}

}  // namespace extio
