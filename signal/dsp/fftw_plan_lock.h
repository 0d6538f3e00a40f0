#pragma once
// FFTW's planner (every fftw_plan_* and fftw_destroy_plan call) is not thread-safe, while executing
// a finished plan is. Every piece of the program that plans or destroys an FFTW plan holds this one
// process-wide mutex around that call:
//     { std::lock_guard<std::mutex> lock(FftwPlannerMutex()); plan = fftw_plan_dft_r2c_1d(...); }

#include <mutex>

std::mutex& FftwPlannerMutex();
