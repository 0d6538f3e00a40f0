// The TETRA benchmarks' entry point.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
