#pragma once
// The windowing the plug-in offers in this build: the Qt panel when the host process runs a Qt
// application, else none (headless: errors go to the standard error stream). The build picks the
// implementation file.

#include <memory>

#include "extio/extio_plugin.h"

namespace extio {

std::unique_ptr<IPluginUi> MakePluginUi();

// The error line of a headless plug-in.
void WriteErrorToStderr(const char* caption, const char* text);

}  // namespace extio
