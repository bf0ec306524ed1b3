#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench), runs every bench_*, and
# prints one table of all figures at the end: figure, value, the reference
# loop's or the expected value, target, verdict. Figures only: a missed target
# is reported, not failed; the exit status says only whether every bench ran.
#   LUMETRA_BENCH_CPU_SECONDS  monitoring time of the processor figure (60)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMETRA_BENCH_BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLUMETRA_BENCH=ON >/dev/null

# The figures in their usual order, then any other bench.
benches=()
for name in bench_capture bench_monitor bench_answer bench_drawframe bench_save bench_startup bench_memory bench_exchanges; do
  [[ -e "$root/bench/$name.cpp" ]] && benches+=("$name")
done
for src in "$root"/bench/bench_*.cpp; do
  name="$(basename "$src" .cpp)"
  [[ " ${benches[*]} " == *" $name "* ]] || benches+=("$name")
done
cmake --build "$build" --target lumetra lumetra-boardsim "${benches[@]}" -j2

export LUMETRA_BOARDSIM="${LUMETRA_BOARDSIM:-$build/lumetra-boardsim}"
export LUMETRA_PROGRAM="${LUMETRA_PROGRAM:-$build/lumetra}"
export QT_QPA_PLATFORM=offscreen
rows="$(mktemp)"
trap 'rm -f "$rows"' EXIT
status=0
for bench in "${benches[@]}"; do
  echo "== $bench"
  set +e
  "$build/bench/$bench" | tee -a "$rows" | grep -v '^@row' --line-buffered
  code=${PIPESTATUS[0]}
  set -e
  if [[ $code -ne 0 ]]; then
    echo "$bench exited with $code"
    status=1
  fi
  echo
done

echo "== Results ($(date '+%Y-%m-%d %H:%M'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
grep '^@row' "$rows" | awk -F'\t' '
  BEGIN { h[1] = "figure"; h[2] = "value"; h[3] = "reference / expected"; h[4] = "target"; h[5] = "verdict" }
  { n++; for (i = 2; i <= 6; i++) { cell[n, i - 1] = $i } }
  END {
    for (i = 1; i <= 5; i++) { w[i] = length(h[i]); for (r = 1; r <= n; r++) if (length(cell[r, i]) > w[i]) w[i] = length(cell[r, i]) }
    line = ""; for (i = 1; i <= 5; i++) line = line sprintf("%-" w[i] "s%s", h[i], i < 5 ? " | " : "")
    print line
    sep = ""; for (i = 1; i <= 5; i++) { s = ""; for (k = 0; k < w[i]; k++) s = s "-"; sep = sep s (i < 5 ? "-+-" : "") }
    print sep
    misses = 0
    for (r = 1; r <= n; r++) {
      line = ""; for (i = 1; i <= 5; i++) line = line sprintf("%-" w[i] "s%s", cell[r, i], i < 5 ? " | " : "")
      print line
      if (cell[r, 5] == "MISSES") misses++
    }
    print ""
    print n " figures, " misses " missing their target"
  }'
exit $status
