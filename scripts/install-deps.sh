#!/usr/bin/env bash
# Installs the Debian 12 packages that Marvind needs and that are not installed yet.
# Uses sudo when not run as root. Does nothing (and asks for nothing) when all are present.
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev libfftw3-dev librtlsdr-dev portaudio19-dev
          libsoxr-dev libtalloc-dev libosmocore-dev libftdi1-dev libgtest-dev libbenchmark-dev
          xvfb fonts-dejavu-core)
# 32-bit builds of the Mode S library and the receiver plug-in are tested where the toolchain exists.
if [ "${1:-}" = "--test" ] && [ "$(dpkg --print-architecture 2>/dev/null)" = "amd64" ]; then
  packages+=(g++-multilib)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
