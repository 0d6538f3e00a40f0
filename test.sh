#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the release build (all
# tests, including the Qt ones offscreen and a short run of each benchmark), then the sanitizer
# build (AddressSanitizer + UndefinedBehaviorSanitizer) of the Qt-free libraries and their tests.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > build-release-configure.log 2>&1 \
  || { cat build-release-configure.log; exit 1; }
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 900

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVIND_SANITIZE=ON -DMARVIND_WITH_QT=OFF \
  -DMARVIND_BENCH=OFF > build-sanitize-configure.log 2>&1 || { cat build-sanitize-configure.log; exit 1; }
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 900
