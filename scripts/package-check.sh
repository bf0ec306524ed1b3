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
         "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"; do
  [[ -f "$dest/$f" ]] || fail "$f is not installed"
done
for size in 48 64 128 256; do
  icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -f "$icon" ]] || fail "no ${size} px icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$(file "$icon")"
done

echo "== desktop-file-validate"
desktop-file-validate "$dest/usr/share/applications/$id.desktop"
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
         ./usr/share/doc/lumetra/copyright ./usr/share/man/man1/lumetra.1.gz; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
done
echo "package check passed: $deb"
