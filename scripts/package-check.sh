#!/usr/bin/env bash
# Installs Lumetra into a temporary DESTDIR and checks what lands there (the
# two programs, the desktop entry and the metainfo through their validators,
# the icons at their sizes, the manual page rendered without a warning), then
# builds the Debian package and lists its contents and dependencies. Installs
# what is missing and builds first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMETRA_PACKAGING=1 "$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${LUMETRA_BUILD_DIR:-$root/build}"
id=org.example.lumetra.Lumetra

dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
echo "== installed into DESTDIR"
(cd "$dest" && find . -type f | sort)

fail() { echo "package check: $*" >&2; exit 1; }
for f in usr/bin/lumetra usr/bin/lumetra-boardsim usr/share/man/man1/lumetra.1.gz \
         "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
         "usr/share/mime/packages/$id.xml"; do
  [[ -f "$dest/$f" ]] || fail "$f is not installed"
done
# The board's firmware, where the AVR toolchain built it.
if [[ -f "$build/firmware/lumetra-board.hex" ]]; then
  for f in lumetra-board.hex lumetra-board-plain.hex flash-board.sh; do
    [[ -f "$dest/usr/share/lumetra/firmware/$f" ]] || fail "usr/share/lumetra/firmware/$f is not installed"
  done
  cmp -s "$build/firmware/lumetra-board.hex" "$dest/usr/share/lumetra/firmware/lumetra-board.hex" \
    || fail "the installed lumetra-board.hex is not the one built"
fi
for size in 48 64 128 256; do
  icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -f "$icon" ]] || fail "no ${size} px icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$(file "$icon")"
done

echo "== desktop-file-validate"
desktop-file-validate "$dest/usr/share/applications/$id.desktop"
desktop="$dest/usr/share/applications/$id.desktop"
grep -qx 'MimeType=application/x-lumetra-setup;' "$desktop" || fail "the desktop entry names no MimeType for setups"
grep -qx 'Exec=lumetra %f' "$desktop" || fail "the desktop entry does not pass the file it opens"

echo "== the setup files' MIME type"
mime="$dest/usr/share/mime/packages/$id.xml"
xmllint --noout "$mime"
# A database of its own, from the freedesktop types and ours: update-mime-database
# refuses a definition it cannot read, and the glob must land in it.
mimeroot="$(mktemp -d)"
mimedb="$mimeroot/mime"
mkdir -p "$mimedb/packages"
cp "$mime" "$mimedb/packages/"
[[ -f /usr/share/mime/packages/freedesktop.org.xml ]] && cp /usr/share/mime/packages/freedesktop.org.xml "$mimedb/packages/"
mime_errors="$(XDG_DATA_DIRS="$mimeroot" XDG_DATA_HOME="$mimeroot" update-mime-database "$mimedb" 2>&1)"
[[ -z "$mime_errors" ]] || fail "update-mime-database: $mime_errors"
grep -q '^application/x-lumetra-setup:\*\.lumetra$' "$mimedb/globs" || fail "no glob *.lumetra in the MIME database"
[[ -f "$mimedb/application/x-lumetra-setup.xml" ]] || fail "the MIME database has no application/x-lumetra-setup"
rm -rf "$mimeroot"
echo "application/x-lumetra-setup for *.lumetra"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$dest/usr/share/metainfo/$id.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$dest/usr/share/metainfo/$id.metainfo.xml" \
  || fail "the metainfo does not name the licence GPL-3.0-or-later"

echo "== the manual page"
manual="$dest/usr/share/man/man1/lumetra.1.gz"
if command -v groff >/dev/null; then
  warnings="$(zcat "$manual" | groff -man -Tutf8 -ww -z 2>&1)"
  [[ -z "$warnings" ]] || fail "groff warns about the manual page: $warnings"
  rendered="$(zcat "$manual" | groff -man -Tutf8 -P-cbou 2>/dev/null)"
  for piece in "lumetra record" "EXIT STATUS" "--interval" "--trigger"; do
    grep -qF -- "$piece" <<<"$rendered" || fail "the manual page does not render '$piece'"
  done
  echo "groff renders it without warnings"
else
  echo "groff is not installed: the manual page is not rendered"
fi

echo "== the installed program answers without a display"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$dest/usr/bin/lumetra" --version)"
echo "$version"
[[ "$version" == "Lumetra "* ]] || fail "lumetra --version printed '$version'"
record_help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$dest/usr/bin/lumetra" record --help)"
grep -q "^Usage: lumetra record (--port DEVICE | --com N)" <<<"$record_help" || fail "lumetra record --help printed '$record_help'"

echo "== cpack -G DEB"
cd "$build"
rm -f lumetra_*.deb
cpack -G DEB >/dev/null
debs=(lumetra_*.deb)
((${#debs[@]} == 1)) && [[ -f "${debs[0]}" ]] || fail "cpack made no single .deb"
deb="${debs[0]}"
echo "== dpkg-deb --info $deb"
dpkg-deb --info "$deb"
echo "== dpkg-deb --contents $deb"
dpkg-deb --contents "$deb"
echo "== dependencies"
depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
recommends="$(dpkg-deb --field "$deb" Recommends)"
echo "Recommends: $recommends"
[[ "$recommends" =~ (^|, )qt6-translations-l10n(,|$) ]] || fail "Recommends lacks qt6-translations-l10n"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6texttospeech6 libqt6svg6 \
           libqcustomplot2.1-qt6 libgsl27 libmuparser2v5; do
  [[ "$depends" =~ (^|, )$lib( |,|$) ]] || fail "Depends lacks $lib"
done
[[ -n "$(dpkg-deb --field "$deb" Maintainer)" ]] || fail "no maintainer"
contents="$(dpkg-deb --contents "$deb")"
for f in ./usr/bin/lumetra ./usr/bin/lumetra-boardsim "./usr/share/applications/$id.desktop" \
         "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/256x256/apps/$id.png" \
         ./usr/share/doc/lumetra/copyright ./usr/share/man/man1/lumetra.1.gz "./usr/share/mime/packages/$id.xml"; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
done
echo "package check passed: $deb"
