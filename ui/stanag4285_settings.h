// The STANAG 4285 settings record lives with the placeholder that holds it; the settings dialog
// edits a copy.
#pragma once

#include "decoders/stanag4285/stanag4285_settings.h"
