/*
 * Hands out one process-wide mutex, constructed thread-safely on its first use.
 */
#include "signal/dsp/fftw_plan_lock.h"

std::mutex& FftwPlannerMutex() {
    static std::mutex planner;
    return planner;
}
