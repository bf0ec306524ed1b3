#!/usr/bin/env bash
# Flashes Lumetra's board firmware onto an Arduino Uno or Nano through its
# bootloader with avrdude (Debian: avrdude).
#
#   scripts/flash-board.sh [--board uno|nano|nano-new] [--plain] [--dry-run] [DEVICE]
#
# DEVICE is the board's serial port (default: the first of /dev/ttyACM0,
# /dev/ttyUSB0 that exists). The bootloader decides the speed: an Uno's
# (optiboot) talks at 115200 baud, the old bootloader of most Nanos at 57600,
# a Nano with the new bootloader at 115200. Without --board the USB
# identifiers choose (or, unknown, the device's name: ttyACM an Uno, ttyUSB a
# Nano): an Uno (2341:0043) is flashed at 115200; a CH340 or FTDI chip (a
# Nano or a copy) at 57600 first and, if its bootloader does not answer, at
# 115200. --plain flashes the plain board (111 answers 222, no
# single shot). --dry-run prints the avrdude command instead of running it.
# The firmware is lumetra-board.hex beside this script (installed) or in
# build/firmware (a checkout); LUMETRA_FIRMWARE_HEX names another.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

board=""
plain=0
dry=0
device=""
while (($# > 0)); do
  case "$1" in
    --board) board="${2:-}"; shift 2 ;;
    --board=*) board="${1#--board=}"; shift ;;
    --plain) plain=1; shift ;;
    --dry-run) dry=1; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "${BASH_SOURCE[0]}"; exit 0 ;;
    -*) echo "flash-board.sh: unknown option $1" >&2; exit 2 ;;
    *) device="$1"; shift ;;
  esac
done
case "$board" in
  ""|uno|nano|nano-new) ;;
  *) echo "flash-board.sh: --board takes uno, nano or nano-new, not '$board'" >&2; exit 2 ;;
esac

name=lumetra-board.hex
((plain)) && name=lumetra-board-plain.hex
hex="${LUMETRA_FIRMWARE_HEX:-}"
if [[ -z "$hex" ]]; then
  for candidate in "$here/$name" "$here/../build/firmware/$name"; do
    if [[ -f "$candidate" ]]; then
      hex="$(cd "$(dirname "$candidate")" && pwd)/$name"
      break
    fi
  done
fi
if [[ -z "$hex" || ! -f "$hex" ]]; then
  echo "flash-board.sh: no $name. Build it first (needs gcc-avr and avr-libc):" >&2
  echo "  scripts/install-deps.sh && scripts/build.sh lumetra-board lumetra-board-plain" >&2
  exit 1
fi

if [[ -z "$device" ]]; then
  for candidate in /dev/ttyACM0 /dev/ttyUSB0; do
    [[ -e "$candidate" ]] && { device="$candidate"; break; }
  done
fi
if [[ -z "$device" ]]; then
  echo "flash-board.sh: no board found at /dev/ttyACM0 or /dev/ttyUSB0; name its port: flash-board.sh /dev/ttyUSB1" >&2
  exit 1
fi

# The board's USB identifiers, where udev knows the device.
usb_id=""
if [[ -z "$board" ]] && command -v udevadm >/dev/null && [[ -e "$device" ]]; then
  vendor="$(udevadm info -q property -n "$device" 2>/dev/null | sed -n 's/^ID_VENDOR_ID=//p')"
  product="$(udevadm info -q property -n "$device" 2>/dev/null | sed -n 's/^ID_MODEL_ID=//p')"
  [[ -n "$vendor" ]] && usb_id="$vendor:$product"
fi
if [[ -z "$board" ]]; then
  case "$usb_id" in
    2341:0043) board=uno ;;
    ?*) board=nano ;;
    # Unknown to udev: an Uno shows as an ACM device, a Nano's chip as ttyUSB.
    *) [[ "$(basename "$device")" == ttyACM* ]] && board=uno || board=nano ;;
  esac
fi
case "$board" in
  uno|nano-new) speeds=(115200) ;;
  nano) speeds=(57600 115200) ;;
esac

command_for() {
  echo avrdude -p atmega328p -c arduino -P "$device" -b "$1" -D -U "flash:w:$hex:i"
}

if ((dry)); then
  echo "# $board${usb_id:+ (USB $usb_id)} on $device"
  for speed in "${speeds[@]}"; do
    command_for "$speed"
  done
  ((${#speeds[@]} > 1)) && echo "# (the second only if the bootloader does not answer the first)"
  exit 0
fi

if ! command -v avrdude >/dev/null; then
  echo "flash-board.sh: avrdude is not installed (Debian: sudo apt-get install avrdude)" >&2
  exit 1
fi
for speed in "${speeds[@]}"; do
  echo "+ $(command_for "$speed")"
  if avrdude -p atmega328p -c arduino -P "$device" -b "$speed" -D -U "flash:w:$hex:i"; then
    echo "Flashed. Start Lumetra, choose the board's COM item: the link reads \" OK \" and the single-shot button appears."
    exit 0
  fi
done
echo "flash-board.sh: the bootloader did not answer. Press the board's reset button just before flashing, or name the board: --board uno|nano|nano-new" >&2
exit 1
