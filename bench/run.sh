#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench) and runs every bench_*,
# printing their tables. Figures only: nothing here passes or fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMETRA_BENCH_BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLUMETRA_BENCH=ON >/dev/null

benches=()
for src in "$root"/bench/bench_*.cpp; do
  [[ -e "$src" ]] && benches+=("$(basename "$src" .cpp)")
done
if [[ ${#benches[@]} -eq 0 ]]; then
  echo "no benchmarks in $root/bench"
  exit 0
fi
cmake --build "$build" --target lumetra-boardsim "${benches[@]}" -j2

export LUMETRA_BOARDSIM="${LUMETRA_BOARDSIM:-$build/lumetra-boardsim}"
status=0
for bench in "${benches[@]}"; do
  echo "== $bench"
  "$build/bench/$bench" || status=1
  echo
done
exit $status
