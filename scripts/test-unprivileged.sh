#!/usr/bin/env bash
# Runs the tests labelled "unprivileged" (refusals by permission bits: the
# calibration file, the data file, the run journal and the kept runs) as an
# ordinary user, since root passes every permission bit and those tests
# skip themselves as root. As root it runs them as $LUMETRA_TEST_USER
# (nobody by default) through setpriv; as anyone else, as that user.
# Expects a built tree (scripts/build.sh); prints each test function's
# verdict, so the log shows they ran and were not skipped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMETRA_BUILD_DIR:-$root/build}"
cd "$build"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

if [ "$(id -u)" -eq 0 ]; then
  user="${LUMETRA_TEST_USER:-nobody}"
  home="$(mktemp -d)"
  chown "$user" "$home"
  # CTest keeps its logs in Testing/ of the build folder.
  mkdir -p Testing
  chown -R "$user" Testing
  run=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups
       env HOME="$home" TMPDIR="$home" XDG_DATA_HOME="$home/.local/share")
  if ! "${run[@]}" test -r "$build/CTestTestfile.cmake"; then
    echo "$user cannot read $build; give it read access to the build and source folders" >&2
    exit 1
  fi
else
  run=()
fi
echo "Tests labelled unprivileged, as $(${run[@]+"${run[@]}"} id -un):"
status=0
${run[@]+"${run[@]}"} ctest -L unprivileged -V --timeout 300 >"$log" 2>&1 || status=$?
# Each test function's verdict and each executable's totals.
grep -E '^[0-9]+: (PASS|SKIP|FAIL!|XFAIL|XPASS|Totals)' "$log" | sed 's/^[0-9]*: /  /' || true
# Run as an ordinary user, no permission test may skip itself as root.
if grep -Eq 'Permission bits do not stop root|running as root' "$log"; then
  echo "a permission test skipped itself as if it ran as root" >&2
  status=1
fi
if [ "$status" -ne 0 ]; then
  tail -n 200 "$log"
fi
exit "$status"
