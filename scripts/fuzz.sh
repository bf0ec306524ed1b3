#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang (in build-fuzz/, or
# $LUMETRA_FUZZ_BUILD_DIR) and runs each for LUMETRA_FUZZ_SECONDS (60) on its
# seed corpus in fuzz/corpus/<name>/, which stays as it is: new inputs go to a
# working corpus in the build folder. As many targets run at once as there are
# cores. A crash, a hang (an input taking more than 5 s) or a broken invariant
# stops that target; its input is kept in build-fuzz/findings/<name>/ and the
# script fails. Ends with one line per target: seconds run and inputs tried.
#   scripts/fuzz.sh [target ...]     (default: every target)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMETRA_FUZZ=1 "$root/scripts/install-deps.sh"
build="${LUMETRA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${LUMETRA_FUZZ_SECONDS:-60}"

targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_calibration fuzz_threshold fuzz_journal fuzz_data_file fuzz_setup fuzz_formula fuzz_csv_import)
fi

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

# One target: its output goes to build-fuzz/<target>.log, its summary line to
# build-fuzz/<target>.summary; fails when the target found something.
fuzz_one() {
  local t="$1"
  local name="${t#fuzz_}"
  local seeds="$root/fuzz/corpus/$name"
  local work="$build/corpus/$name"
  local findings="$build/findings/$name"
  local log="$build/$t.log"
  mkdir -p "$work" "$findings"
  local start_ns code took_ds runs
  start_ns=$(date +%s%N)
  set +e
  "$build/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1
  code=$?
  set -e
  took_ds=$((($(date +%s%N) - start_ns) / 100000000))
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  printf '%-18s %4d.%d s  %10s inputs  %s\n' "$t" $((took_ds / 10)) $((took_ds % 10)) "${runs:-?}" \
    "$([[ $code -eq 0 ]] && echo ok || echo FAILED)" >"$build/$t.summary"
  return $code
}

# As many targets at once as there are cores: each still gets a core for its
# whole time.
jobs="$(nproc)"
status=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  batch=("${targets[@]:i:jobs}")
  pids=()
  for t in "${batch[@]}"; do
    echo "== $t: ${seconds} s on $(find "$root/fuzz/corpus/${t#fuzz_}" -type f | wc -l) seed inputs"
    fuzz_one "$t" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    t="${batch[$k]}"
    if wait "${pids[$k]}"; then
      tail -n 3 "$build/$t.log"
    else
      status=1
      echo "$t FAILED; the input is in $build/findings/${t#fuzz_}/:"
      grep -E 'ERROR|SUMMARY|Test unit written' "$build/$t.log" || tail -n 30 "$build/$t.log"
    fi
  done
done
echo "== Fuzzing ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
for t in "${targets[@]}"; do
  cat "$build/$t.summary"
done
exit $status
