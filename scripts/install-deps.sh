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
  poppler-utils
)
# The fuzz targets: Debian's clang with its libFuzzer and sanitizer runtimes.
if [[ "${LUMETRA_FUZZ:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
# The package check: the validators, dpkg-shlibdeps and file for CPack's DEB.
if [[ "${LUMETRA_PACKAGING:-0}" == 1 ]]; then
  packages+=(desktop-file-utils appstream dpkg-dev file shared-mime-info libxml2-utils)
fi

# The board's firmware for an Arduino and the emulated chip its tests run
# on: the AVR toolchain, avrdude to flash, simavr. Where the system offers
# them not, the rest builds and the suite names the tests it leaves out.
optional=(gcc-avr avr-libc binutils-avr avrdude libsimavr-dev libsimavrparts1 libelf-dev pkg-config)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done
if ((${#missing[@]} == 0 && ${#missing_optional[@]} == 0)); then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
offered=()
for p in "${missing_optional[@]}"; do
  if [[ -n "$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: *//p' | grep -v '(none)')" ]]; then
    offered+=("$p")
  else
    echo "Not offered here, the Arduino firmware's build or tests are left out: $p"
  fi
done
if ((${#offered[@]} > 0)); then
  echo "Installing: ${offered[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${offered[@]}" ||
    echo "Could not install ${offered[*]}: the Arduino firmware's build or tests are left out"
fi
