#!/usr/bin/env bash
# Configures and builds the program and the whole test suite with the
# simulated board switched off (LUMETRA_WITH_BOARDSIM=OFF), as on a system
# without pseudo-terminals, in build-noboard/ (or $LUMETRA_NOBOARD_BUILD_DIR).
# Proves that nothing outside tools/boardsim needs the board to build (the
# tests labelled board are left out, and no other test names the board), and
# that the tests that use the board in part (label board-optional) pass with
# that part skipped. The other tests are built, not run: the main suite runs
# them as they are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMETRA_NOBOARD_BUILD_DIR:-$root/build-noboard}"

# The build type of scripts/build.sh: nothing but the board differs, so where
# ccache is installed the compiler's work of the main build is reused.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${LUMETRA_BUILD_TYPE:-RelWithDebInfo}" -DLUMETRA_WITH_BOARDSIM=OFF \
  -DLUMETRA_BENCH=OFF >/dev/null
if grep -q "lumetra-boardsim" "$build/tests/CTestTestfile.cmake"; then
  echo "a test still names the simulated board" >&2
  exit 1
fi
cmake --build "$build" --parallel "$(nproc)"
cd "$build/tests"
echo "built without the simulated board: $(ctest -N | tail -1)"
env -u LUMETRA_BOARDSIM ctest --output-on-failure --timeout 300 -j "$(nproc)" -L board-optional
