#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: written by CPack from the build, unpacked with
# dpkg-deb into a temporary folder, every program answers --version (with the licence) and
# --help from there, the files sit where a desktop, man and a software centre look for them,
# the copyright names the licence and where its text is, the AppStream metadata and the
# desktop entry pass their validators, the screenshot the metadata points at is kept in
# SOURCE_DIR, the dependencies name the libraries the programs use, and lintian finds no
# error and no warning.
# Usage: package_test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$1
version=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/trelvo_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack wrote: $(ls "$work/out")"
dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr

programs=(trelvo trelvo-export PDF_Generation.exe trelvo-make-samples trelvo-archive)
for program in "${programs[@]}"; do
  [ -x "$root/bin/$program" ] || fail "no program usr/bin/$program"
  "$root/bin/$program" --version >"$work/version.txt" || fail "$program --version exited $?"
  [ "$(head -n 1 "$work/version.txt")" = "$program $version" ] ||
    fail "$program --version printed: $(cat "$work/version.txt")"
  # The licence as GNU programs state it, the same for every program.
  tail -n +2 "$work/version.txt" >"$work/notice-$program.txt"
  grep -qx 'License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.' \
    "$work/notice-$program.txt" || fail "$program --version names no licence: $(cat "$work/version.txt")"
  grep -qx 'There is NO WARRANTY, to the extent permitted by law.' "$work/notice-$program.txt" ||
    fail "$program --version states no lack of warranty: $(cat "$work/version.txt")"
  cmp -s "$work/notice-$program.txt" "$work/notice-trelvo.txt" ||
    fail "$program --version states the licence unlike trelvo: $(cat "$work/version.txt")"
  "$root/bin/$program" --help >"$work/help.txt" || fail "$program --help exited $?"
  grep -qi "^usage: $program" "$work/help.txt" || fail "$program --help: $(head -n 1 "$work/help.txt")"
  page=$root/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no manual page for $program"
  zcat "$page" | grep -q "^\.TH \"$program\" \"1\"" || fail "$page is not a section 1 page of $program"
done
set +e
"$root/bin/trelvo" --no-such-option >/dev/null 2>"$work/err.txt"
code=$?
set -e
[ "$code" -eq 2 ] || fail "trelvo with an unknown option exited $code, expected 2"
grep -q '^usage: trelvo ' "$work/err.txt" || fail "no usage line: $(cat "$work/err.txt")"

desktop-file-validate "$root/share/applications/trelvo.desktop" || fail "the desktop entry is not valid"
[ -f "$root/share/icons/hicolor/scalable/apps/trelvo.svg" ] || fail "no icon"

# The copyright: machine-readable, GPL-3+, pointing at the licence text the system has
# rather than holding a copy of it.
copyright=$root/share/doc/trelvo/copyright
[ "$(head -n 1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
  fail "the copyright is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright does not name GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright does not say where the licence is"
if grep -rqi 'TERMS AND CONDITIONS' "$root/share/doc/trelvo"; then
  fail "the package holds a copy of the licence"
fi

# The AppStream metadata: valid, for this release, and with its desktop entry beside it
# (validate-tree reads the launchable's entry).
metainfo=$root/share/metainfo/io.github.trelvo.Trelvo.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metadata"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.txt")"
appstreamcli validate-tree --no-net "$work/root" >"$work/appstream.txt" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$work/appstream.txt")"
# One release: this version, on the day of the changelog's entry.
released=$(zcat "$root/share/doc/trelvo/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)
release="<release version=\"$version\" date=\"$(date -u -d "$released" +%F)\"/>"
if [ "$(grep -c '<release ' "$metainfo")" != 1 ] || ! grep -qF "$release" "$metainfo"; then
  fail "the metadata's release is not $release: $(grep '<release ' "$metainfo")"
fi
# Each screenshot is published from the home page's repository: its URL names a PNG kept in
# this one, at least 1280×720, of the size the metadata gives.
home=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
raw=${home/https:\/\/github.com\//https://raw.githubusercontent.com/}/main/
images=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*|\1 \2 \3|p' "$metainfo")
[ "$(wc -l <<<"$images")" = 2 ] || fail "not two screenshots in the metadata: $images"
while read -r width height url; do
  [[ "$url" == "$raw"* ]] || fail "the screenshot $url is not in the repository of $home"
  png=$source_dir/${url#"$raw"}
  [ -f "$png" ] || fail "the screenshot $url is not kept at $png"
  [ "$(identify -format '%m %w %h' "$png")" = "PNG $width $height" ] ||
    fail "the screenshot is not a PNG of ${width}×$height: $(identify "$png")"
  if [ "$width" -lt 1280 ] || [ "$height" -lt 720 ]; then
    fail "the screenshot $png is smaller than 1280×720"
  fi
done <<<"$images"

depends=$(dpkg-deb -f "$deb" Depends)
# The archive's database backends are loaded at run time, so the package names them itself.
for library in libglfw3 libgtk-3-0 libcairo2 libpango-1.0-0 libsoci-core4.0 libsoci-sqlite3-4.0 \
  libsoci-postgresql4.0; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends does not name $library: $depends"
done

lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
echo "package: $(basename "$deb") unpacks, runs, and passes appstreamcli and lintian"
