#!/usr/bin/env bash
# Builds Lumetra and its whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (or $LUMETRA_ASAN_BUILD_DIR) and
# runs the suite there, the long leak soak (label "long") included. Any
# sanitizer report fails the test it happens in. Leaks inside third-party
# libraries are suppressed by scripts/lsan.supp; ours never are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${LUMETRA_ASAN_BUILD_DIR:-$root/build-asan}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DLUMETRA_SANITIZE=ON -DLUMETRA_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export LUMETRA_LONG_TESTS=1

cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
