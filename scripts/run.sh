#!/usr/bin/env bash
# Installs what is missing, builds and starts Lumetra. Unless a LUMETRA_COMn
# names a device, the simulated board is started too and ends together with
# Lumetra: it is COM1 when no USB or ACM adapter is plugged in, else the COM
# number after them (the adapters keep COM1 and up).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" lumetra lumetra-boardsim
build="${LUMETRA_BUILD_DIR:-$root/build}"

sim_pid=""
cleanup() {
  if [[ -n "$sim_pid" ]]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

named=""
for n in 1 2 3 4 5 6 7 8; do
  var="LUMETRA_COM$n"
  [[ -n "${!var:-}" ]] && named=1
done

# The adapters Lumetra numbers first.
adapters=0
for device in /dev/ttyUSB* /dev/ttyACM*; do
  [[ -e "$device" ]] && adapters=$((adapters + 1))
done
sim_com=$((adapters + 1))

if [[ -z "$named" && $sim_com -gt 8 ]]; then
  echo "$adapters adapters are plugged in: no COM number is left for the simulated board." >&2
elif [[ -z "$named" ]]; then
  link="${XDG_RUNTIME_DIR:-/tmp}/lumetra-board-$$"
  "$build/lumetra-boardsim" --link "$link" --ch1 sine:4000:100:128 --ch2 ramp:10000:0:255 --ch3 const:128 --ch4 sine:7000:60:100 >/dev/null &
  sim_pid=$!
  for _ in $(seq 50); do
    [[ -e "$link" ]] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    wait "$sim_pid" 2>/dev/null && status=0 || status=$?
    sim_pid=""
    echo "The simulated board did not start (exit status $status); not starting Lumetra." >&2
    exit 1
  fi
  if [[ ! -e "$link" ]]; then
    echo "The simulated board gave no link at $link within 5 s; not starting Lumetra." >&2
    exit 1
  fi
  export "LUMETRA_COM$sim_com=$link"
  echo "Simulated board on COM$sim_com ($link)"
fi

# Lumetra keeps its calibration file in the folder it runs in.
"$build/lumetra" "$@"
