// The exports over one process-wide plug-in, built on the first call (nothing is built at load)
// and destroyed when the library is unloaded.

#include "extio/extio_exports.h"

#include <memory>

#include "extio/extio_plugin.h"
#include "extio/libftdi_port.h"
#include "extio/plugin_ui.h"

namespace {

// The plug-in holds references to the port and the window provider, so both are declared before
// it: members are built in this order and destroyed in reverse.
struct PluginInstance {
  extio::LibFtdiPort port;
  std::unique_ptr<extio::IPluginUi> ui = extio::MakePluginUi();
  extio::ExtioPlugin plugin{port, *ui};
};

extio::ExtioPlugin& Plugin() {
  // The language builds this static once, even if first calls coincide; that covers construction
  // only, not the calls that follow.
  static PluginInstance instance;
  return instance.plugin;
}

}  // namespace

extern "C" {

// Whichever forwarding export is called first builds the instance.
bool EXTIO_STDCALL InitHW(char* name, char* model, int* type) { return Plugin().InitHW(name, model, type); }
bool EXTIO_STDCALL OpenHW(void) { return Plugin().OpenHW(); }
void EXTIO_STDCALL CloseHW(void) { Plugin().CloseHW(); }
int EXTIO_STDCALL StartHW(int32_t frequencyHz) { return Plugin().StartHW(frequencyHz); }
int EXTIO_STDCALL GetStatus(void) { return Plugin().GetStatus(); }
void EXTIO_STDCALL StopHW(void) { Plugin().StopHW(); }
int EXTIO_STDCALL SetHWLO(int32_t frequencyHz) { return Plugin().SetHWLO(frequencyHz); }
int32_t EXTIO_STDCALL GetHWLO(void) { return Plugin().GetHWLO(); }
int32_t EXTIO_STDCALL GetHWSR(void) { return Plugin().GetHWSR(); }
// The limits are ignored, and the instance is not built for this call.
void EXTIO_STDCALL IFLimitsChanged(int32_t, int32_t) {}
void EXTIO_STDCALL SetCallback(ExtIOCallback callback) { Plugin().SetCallback(callback); }
void EXTIO_STDCALL ShowGUI(void) { Plugin().ShowGUI(); }
void EXTIO_STDCALL HideGUI(void) { Plugin().HideGUI(); }
// The samples are neither read nor changed, as the plug-in only tunes.
void EXTIO_STDCALL RawDataReady(int32_t, int*, int*, int32_t) {}

}  // extern "C"
