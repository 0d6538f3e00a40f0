#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the release build (all
# tests, including the Qt ones offscreen and a short run of each benchmark), then the 32-bit build
# of the Mode S library and the plug-in core, the threaded parts of the signal path under
# ThreadSanitizer, and last the sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) of
# the Qt-free libraries and their tests.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --test

jobs=$(nproc)
mkdir -p build
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > build/release-configure.log 2>&1 \
  || { cat build/release-configure.log; exit 1; }
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 900

# The Mode S library and the plug-in core also work as 32-bit code, where the toolchain can build it.
if echo 'int main() { return 0; }' | g++ -m32 -x c++ - -o /dev/null 2>/dev/null; then
  cmake -S . -B build/m32 -DCMAKE_BUILD_TYPE=Release -DMARVIND_M32=ON > build/m32-configure.log 2>&1 \
    || { cat build/m32-configure.log; exit 1; }
  cmake --build build/m32 -j "$jobs"
  ctest --test-dir build/m32 --output-on-failure -j "$jobs" --timeout 900 --no-tests=ignore
fi

# The threaded parts of the signal path under ThreadSanitizer.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVIND_TSAN=ON -DMARVIND_WITH_QT=OFF -DMARVIND_BENCH=OFF \
  "-DMARVIND_TEST_DIRS=support;platform;signal;agents;decode;audio;spectrum;chain;net;results" > build/tsan-configure.log 2>&1 \
  || { cat build/tsan-configure.log; exit 1; }
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 900

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVIND_SANITIZE=ON -DMARVIND_WITH_QT=OFF \
  -DMARVIND_BENCH=OFF > build/sanitize-configure.log 2>&1 || { cat build/sanitize-configure.log; exit 1; }
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900
