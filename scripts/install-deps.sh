#!/usr/bin/env bash
# Installs the Debian packages Lumetra needs to build, run and test. Does
# nothing when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ccache lld
  qt6-base-dev qt6-serialport-dev qt6-speech-dev qt6-declarative-dev
  qt6-svg-dev libqcustomplot-dev libgsl-dev libmuparser-dev
  qt6-speech-flite-plugin qt6-speech-speechd-plugin
  qt6-translations-l10n
  fonts-liberation
  speech-dispatcher espeak-ng
  xvfb xauth x11-utils
)
# The fuzz targets: Debian's clang with its libFuzzer and sanitizer runtimes.
if [[ "${LUMETRA_FUZZ:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
# The package check: the validators, dpkg-shlibdeps and file for CPack's DEB.
if [[ "${LUMETRA_PACKAGING:-0}" == 1 ]]; then
  packages+=(desktop-file-utils appstream dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
