#pragma once
// The fourteen functions an ExtIO host calls, in their ordinal order. InitHW comes first,
// SetCallback after it, CloseHW last; all run on the host's user-interface thread.

#include <cstdint>

#include "extio/extio_types.h"

#define EXTIO_EXPORT __attribute__((visibility("default")))

extern "C" {
EXTIO_EXPORT bool EXTIO_STDCALL InitHW(char* name, char* model, int* type);
EXTIO_EXPORT bool EXTIO_STDCALL OpenHW(void);
EXTIO_EXPORT void EXTIO_STDCALL CloseHW(void);
EXTIO_EXPORT int EXTIO_STDCALL StartHW(int32_t frequencyHz);
EXTIO_EXPORT int EXTIO_STDCALL GetStatus(void);
EXTIO_EXPORT void EXTIO_STDCALL StopHW(void);
EXTIO_EXPORT int EXTIO_STDCALL SetHWLO(int32_t frequencyHz);
EXTIO_EXPORT int32_t EXTIO_STDCALL GetHWLO(void);
EXTIO_EXPORT int32_t EXTIO_STDCALL GetHWSR(void);
EXTIO_EXPORT void EXTIO_STDCALL IFLimitsChanged(int32_t low, int32_t high);
EXTIO_EXPORT void EXTIO_STDCALL SetCallback(ExtIOCallback callback);
EXTIO_EXPORT void EXTIO_STDCALL ShowGUI(void);
EXTIO_EXPORT void EXTIO_STDCALL HideGUI(void);
EXTIO_EXPORT void EXTIO_STDCALL RawDataReady(int32_t sampleRate, int* left, int* right, int32_t samples);
}
