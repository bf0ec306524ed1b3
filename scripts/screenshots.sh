#!/usr/bin/env bash
# Saves pictures of Lumetra as a German desktop shows it into a folder
# (default: build/screenshots): the main window without a board, with an
# alarm and with a saved run; the run view with two cursors at its own size
# and at 1400 x 1000; a delete question; the save dialog; the lab sheet as
# pdftoppm renders its page; an XY plot with a fit, a calculated channel with
# its unit, a tangent and a shaded area. They come from the
# window tests that reach those states, run offscreen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMETRA_BUILD_DIR:-$root/build}"
folder="$(realpath -m "${1:-$build/screenshots}")"
tests="tst_app_status tst_view_screen tst_app_translations tst_app_kept_runs tst_view_sheet tst_view_calculus tst_view_xy"
# shellcheck disable=SC2086
"$root/scripts/build.sh" $tests
mkdir -p "$folder"
cd "$build"
LC_ALL=de_DE.UTF-8 LUMETRA_SCREENSHOT_DIR="$folder" \
  ctest -R "^(${tests// /|})\$" --output-on-failure
ls -1 "$folder"
