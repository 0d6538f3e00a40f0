/*
 * Opens a plug-in library and keeps typed pointers to its exported functions. Load must succeed
 * before any of them is called, and none may be called after Unload, which resets only the handle.
 * There is no destructor, so releasing the library is up to the caller.
 */
#pragma once
// A minimal ExtIO host: loads the built plug-in with dlopen and resolves its fourteen functions.

#include <dlfcn.h>

#include <cstdint>

#include "extio/extio_types.h"

namespace extio_test {

struct ExtioHost {
  using InitHWFn = bool(EXTIO_STDCALL*)(char*, char*, int*);
  using BoolFn = bool(EXTIO_STDCALL*)();
  using VoidFn = void(EXTIO_STDCALL*)();
  using FrequencyFn = int(EXTIO_STDCALL*)(int32_t);
  using IntFn = int(EXTIO_STDCALL*)();
  using LongFn = int32_t(EXTIO_STDCALL*)();
  using LimitsFn = void(EXTIO_STDCALL*)(int32_t, int32_t);
  using CallbackFn = void(EXTIO_STDCALL*)(ExtIOCallback);
  using RawDataFn = void(EXTIO_STDCALL*)(int32_t, int*, int*, int32_t);

  void* handle = nullptr;
  InitHWFn InitHW = nullptr;
  BoolFn OpenHW = nullptr;
  VoidFn CloseHW = nullptr;
  FrequencyFn StartHW = nullptr;
  IntFn GetStatus = nullptr;
  VoidFn StopHW = nullptr;
  FrequencyFn SetHWLO = nullptr;
  LongFn GetHWLO = nullptr;
  LongFn GetHWSR = nullptr;
  LimitsFn IFLimitsChanged = nullptr;
  CallbackFn SetCallback = nullptr;
  VoidFn ShowGUI = nullptr;
  VoidFn HideGUI = nullptr;
  RawDataFn RawDataReady = nullptr;

  // Loads and resolves; false (with handle possibly set) when any name is missing.
  bool Load(const char* path) {
    // RTLD_NOW makes an unresolved function reference fail here and not at its first call;
    // RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded later.
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      return false;
    }
    int missing = 0;
    // Casts each address to the type of the member it fills. A missing name leaves null and is
    // counted, and the remaining names are still looked up.
    auto resolve = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      missing += fn == nullptr ? 1 : 0;
    };
    resolve(InitHW, "InitHW");
    resolve(OpenHW, "OpenHW");
    resolve(CloseHW, "CloseHW");
    resolve(StartHW, "StartHW");
    resolve(GetStatus, "GetStatus");
    resolve(StopHW, "StopHW");
    resolve(SetHWLO, "SetHWLO");
    resolve(GetHWLO, "GetHWLO");
    resolve(GetHWSR, "GetHWSR");
    resolve(IFLimitsChanged, "IFLimitsChanged");
    resolve(SetCallback, "SetCallback");
    resolve(ShowGUI, "ShowGUI");
    resolve(HideGUI, "HideGUI");
    resolve(RawDataReady, "RawDataReady");
    return missing == 0;
  }

  // true when the library left the process.
  bool Unload(const char* path) {
    if (handle != nullptr) {
      dlclose(handle);
      handle = nullptr;
    }
    // RTLD_NOLOAD loads nothing: it yields a handle only if the library is still resident. That
    // handle adds a reference, which has to be closed again.
    void* still = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (still != nullptr) {
      dlclose(still);
      return false;
    }
    return true;
  }
};

}  // namespace extio_test
