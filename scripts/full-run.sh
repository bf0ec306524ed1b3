#!/usr/bin/env bash
# The full-length run: 32000 records at 10 ms (about 5 min 20 s) against the
# simulated board through the window, saved, and all 32002 lines of the file
# checked against what the board sent. Installs what is missing and builds
# what it needs first, like scripts/test.sh. It keeps time, so run nothing
# else on the machine meanwhile.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" tst_app_full_run
cd "${LUMETRA_BUILD_DIR:-$root/build}"
LUMETRA_FULL_RUN=1 ctest -L full --output-on-failure --timeout 1200 -V
