#!/usr/bin/env bash
# The full-length runs: 32000 records at 10 ms (about 5 min 20 s each)
# against the simulated board, through the window and through "lumetra
# record" without a display, each saved and all 32002 lines of the file
# checked against what the board sent. Prints both runs' figures (records
# marked, processor time, longest gap between sample commands) one under the
# other at the end. Installs what is missing and builds what it needs first,
# like scripts/test.sh. It keeps time, so run nothing else on the machine
# meanwhile.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" lumetra lumetra-boardsim tst_app_full_run tst_record_full_run
cd "${LUMETRA_BUILD_DIR:-$root/build}"
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
status=0
LUMETRA_FULL_RUN=1 ctest -L full --output-on-failure --timeout 1200 -V | tee "$output" || status=$?
echo
echo "Full-length runs, side by side:"
grep -o 'Full-length figure, .*' "$output" | sed 's/^Full-length figure, /  /' || echo "  (no figures: see above)"
exit "$status"
