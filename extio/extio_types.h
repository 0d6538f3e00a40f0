#pragma once
// Types and texts shared by the plug-in's exports and its core.

#include <cstdint>

// The exports use the callee-cleans convention of ExtIO hosts where that exists (32-bit x86); the
// host callback always uses the caller-cleans one.
#if defined(__i386__)
#define EXTIO_STDCALL __attribute__((stdcall))
#define EXTIO_CDECL __attribute__((cdecl))
#else
#define EXTIO_STDCALL
#define EXTIO_CDECL
#endif

extern "C" {
// count, status, offset, data. The plug-in only sends (-1, 101, 0.0, null).
typedef void(EXTIO_CDECL* ExtIOCallback)(int count, int status, float offset, void* data);
}

namespace extio {

// Status sent to the host: the local-oscillator frequency has changed (read it with GetHWLO).
constexpr int kExtioStatusLoChanged = 101;
constexpr int kExtioCallbackCount = -1;

// Identity written by InitHW; the sizes include the terminating zero.
inline constexpr char kExtioName[] = "Vantix52R";
inline constexpr char kExtioModel[] = "52R";
static_assert(sizeof(kExtioName) == 10 && sizeof(kExtioModel) == 4);
// The host takes the signal from its own sound input; the plug-in only tunes.
constexpr int kExtioHardwareType = 4;

inline constexpr char kExtioErrorCaption[] = "Error";
inline constexpr char kExtioModuleNotFound[] = "Vantix52R module not found.\nPlease reconnect and restart WinRad.";

}  // namespace extio
