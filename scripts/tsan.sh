#!/usr/bin/env bash
# Builds Lumetra and its tests with ThreadSanitizer in build-tsan/ (or
# $LUMETRA_TSAN_BUILD_DIR) and runs there, two at a time, the tests in which
# more than one thread runs our code: the line thread and its capture clock, the run journal's
# flushing worker, the speaker's engine thread, the window and board tests and
# the logic around them. Left out: the tests whose verdict is keeping time at
# 10 ms (labels timing and full: the instrumentation slows every memory access
# several times over, so they would measure it), the leak soak (soak,
# scripts/sanitize.sh) and the repeats with a comma as the decimal separator
# (comma: the same threads with other text). The first race reported fails
# its test (halt_on_error).
#
# Qt is not built with ThreadSanitizer, so the runtime sees only part of what
# Qt does:
# - ignore_noninstrumented_modules: the memory that Qt's and the system
#   libraries' own code touches through the C library (memcpy, free, the
#   condition variable Qt Test's watchdog thread destroys at exit) is not
#   checked; without it every test reported such races between Qt's own
#   threads, none in our code. Our code is checked as before.
# - scripts/tsan_vfork.c (preloaded): QProcess starts programs with a clone
#   that shares the parent's memory; the sanitizer takes it for a fork and
#   stops checking the parent's main thread for the rest of the test.
# - scripts/tsan.supp: reports from inside Qt that remain; never one in our code.
# What the runtime cannot see is the lock inside Qt's event queue: a value
# written on one thread and read on another after a posted event, a queued
# signal or a queued call carried it is reported. Such values cross behind a
# lock of ours (std::mutex), which it sees.
#   LUMETRA_TSAN_JOBS  tests at a time (2)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${LUMETRA_TSAN_BUILD_DIR:-$root/build-tsan}"
selection=(-LE 'comma|timing|soak|full')

# -O1 keeps the instrumented tests from crawling; line tables (-g1) are all a
# report needs to name files and lines.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DLUMETRA_TSAN=ON \
  -DLUMETRA_BENCH=OFF >/dev/null

# Every target: naming the chosen tests one by one makes the build check
# their shared dependencies once per test, minutes even when nothing changed.
cmake --build "$build" --parallel "$(nproc)"
cc -shared -fPIC -O2 -Wall -Wextra -o "$build/tsan_vfork.so" "$root/scripts/tsan_vfork.c" -ldl

# second_deadlock_stack: a lock-order report names where both locks were taken.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$root/scripts/tsan.supp:${TSAN_OPTIONS:-}"
export LD_PRELOAD="$build/tsan_vfork.so${LD_PRELOAD:+:$LD_PRELOAD}"
cd "$build"
ctest --output-on-failure --timeout 900 -j "${LUMETRA_TSAN_JOBS:-2}" "${selection[@]}"
