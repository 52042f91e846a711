#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: written by CPack from the build, unpacked with
# dpkg-deb into a temporary folder, every program answers --version (with the licence) and
# --help from there, the files sit where a desktop and man look for them, the dependencies
# name the libraries the programs use, and lintian finds no error.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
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

programs=(trelvo trelvo-export PDF_Generation.exe trelvo-make-samples)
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

depends=$(dpkg-deb -f "$deb" Depends)
for library in libglfw3 libgtk-3-0 libcairo2 libpango-1.0-0; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends does not name $library: $depends"
done

lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
echo "package: $(basename "$deb") unpacks, runs, and passes lintian"
