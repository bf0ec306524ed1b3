#!/usr/bin/env bash
# Builds Lumetra and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (or $LUMETRA_ASAN_BUILD_DIR) and
# runs there, once each, the tests whose code paths the plain suite does not
# already vouch for memory-wise: every logic, window and board test and the
# leak soak (label soak), but not the repeats with a comma as the decimal
# separator (label comma: the same code with other text) nor the tests whose
# verdict is keeping time at 10 ms (labels timing and full: the sanitizers
# slow the window several times over, so they would measure the
# instrumentation). Any sanitizer report fails the test it happens in. Leaks
# inside third-party libraries are suppressed by scripts/lsan.supp; ours never
# are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${LUMETRA_ASAN_BUILD_DIR:-$root/build-asan}"
selection=(-LE 'comma|timing|full')

# Line tables (-g1) are all a sanitizer report needs to name files and lines,
# and they are smaller and link faster than full debug information.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DLUMETRA_SANITIZE=ON \
  -DLUMETRA_BENCH=OFF >/dev/null

cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export LUMETRA_SOAK=1

cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "${selection[@]}"
