#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang (in build-fuzz/, or
# $LUMETRA_FUZZ_BUILD_DIR) and runs each for LUMETRA_FUZZ_SECONDS (60) on its
# seed corpus in fuzz/corpus/<name>/, which stays as it is: new inputs go to a
# working corpus in the build folder. A crash, a hang (an input taking more
# than 5 s) or a broken invariant stops that target; its input is kept in
# build-fuzz/findings/<name>/ and the script fails. Ends with one line per
# target: seconds run and inputs tried.
#   scripts/fuzz.sh [target ...]     (default: every target)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMETRA_FUZZ=1 "$root/scripts/install-deps.sh"
build="${LUMETRA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${LUMETRA_FUZZ_SECONDS:-60}"

targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_calibration fuzz_threshold fuzz_journal fuzz_data_file)
fi

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
summary=()
status=0
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  seeds="$root/fuzz/corpus/$name"
  work="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$work" "$findings"
  log="$build/$t.log"
  echo "== $t: ${seconds} s on $(find "$seeds" -type f | wc -l) seed inputs"
  start_ns=$(date +%s%N)
  set +e
  "$build/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1
  code=$?
  set -e
  took_ds=$((($(date +%s%N) - start_ns) / 100000000))
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  tail -n 3 "$log"
  if [[ $code -ne 0 ]]; then
    status=1
    echo "$t FAILED (exit $code); the input is in $findings/:"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" || tail -n 30 "$log"
  fi
  summary+=("$(printf '%-18s %4d.%d s  %10s inputs  %s' "$t" $((took_ds / 10)) $((took_ds % 10)) "${runs:-?}" "$([[ $code -eq 0 ]] && echo ok || echo FAILED)")")
done
echo "== Fuzzing ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%s\n' "${summary[@]}"
exit $status
