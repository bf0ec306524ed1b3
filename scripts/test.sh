#!/usr/bin/env bash
# Installs what is missing, builds, and runs the test suite: every test but
# the leak soak and the full-length run, which have scripts of their own
# (scripts/sanitize.sh, scripts/full-run.sh). Run as root, it then runs the
# permission tests once more as nobody (scripts/test-unprivileged.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${LUMETRA_BUILD_DIR:-$root/build}"
ctest --output-on-failure --timeout 300 -j "$(nproc)" -LE 'soak|full'
# Root passes every permission bit: the refusal tests run again as an ordinary user.
if [ "$(id -u)" -eq 0 ]; then
  "$root/scripts/test-unprivileged.sh"
fi
