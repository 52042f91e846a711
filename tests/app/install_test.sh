#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks the tree that a desktop expects:
# the programs in bin/, a valid menu entry that starts trelvo, its icon, and nothing else.
# The installed report generator must work from there.
# Usage: install_test.sh BUILD_DIR EXPECTED_FILE...
set -euo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly the expected files.
expected=$(printf '%s\n' "$@" | sort)
actual=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[ "$expected" = "$actual" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

for program in "$prefix"/bin/*; do
  [ -x "$program" ] || fail "$program is not executable"
done

entry=$prefix/share/applications/trelvo.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$prefix/bin/$exec_program" ] || fail "Exec=$exec_program is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
[ -f "$svg" ] || fail "no scalable icon named $icon"
rsvg-convert -w 48 -h 48 "$svg" -o "$prefix/icon.png" || fail "the icon does not render"
rm "$prefix/icon.png"

# The installed report generator makes a PDF of a small report.
work=$(mktemp -d -p "$prefix")
{
  printf '{"data": ['
  for s in $(seq 0 32); do
    [ "$s" -gt 0 ] && printf ', '
    printf '[{"x": %s, "y": 10}, {"x": 1.5, "y": 20}]' "$s"
  done
  printf '], "xSwither": false}'
} >"$work/PDFexport.json"
(cd "$work" && "$prefix/bin/PDF_Generation.exe" --no-open PDFexport.json >/dev/null) ||
  fail "the installed generator failed"
[ -s "$work/PDFexport.pdf" ] || fail "the installed generator wrote no PDF"
echo "installed tree is complete"
