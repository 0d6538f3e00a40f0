#pragma once
// The one short sleep of the worker loops: a pass that has nothing to do waits this long before it
// looks again.

#include <chrono>
#include <thread>

namespace platform {

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform
