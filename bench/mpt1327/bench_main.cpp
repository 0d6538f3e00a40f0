// The MPT-1327 benchmarks' entry point.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
