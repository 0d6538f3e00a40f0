#!/usr/bin/env bash
# Installs what is missing, builds Marvind in release mode and starts it. The program keeps its
# settings, frequency list, logs and recordings in its working directory, runtime/ beside this script.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
mkdir -p build

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > build/release-configure.log 2>&1 \
  || { cat build/release-configure.log; exit 1; }
cmake --build build/release -j "$(nproc)" --target all

program=$PWD/build/release/app/marvind
if [ ! -x "$program" ]; then
  echo "The program is not built yet: the libraries built, but marvind itself does not exist in this version."
  exit 0
fi
mkdir -p runtime/work runtime/work/Records "runtime/IF DATA"
cd runtime/work
exec "$program" "$@"
