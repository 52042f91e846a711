#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes packaging/screenshot.png and packaging/screenshot-archive.png, the pictures of
# Trelvo that software centres show (the AppStream metadata points at them): the real window
# under Xvfb, 1600×900. The first with the sample recording of twenty rides open, its ride
# table «Качество поездок» opened with a click and the third ride chosen in it; the second
# with the tab «Архив» showing the page of a lift of two visits (the archive of the window
# tests), its history plot and the second visit chosen. Run it by hand after a build when
# the window has changed, look at the pictures, and commit them; the tests do not run it.
# Usage: scripts/make-screenshot.sh [BUILD_DIR]  (default: build; built, samples written)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
recording=$build/samples/LIFT0003.DAT
out=$root/packaging/screenshot.png
archive_out=$root/packaging/screenshot-archive.png
for f in "$build/bin/trelvo" "$build/bin/x11_close" "$recording" "$build/bin/trelvo-archive"; do
  [ -e "$f" ] || { echo "make-screenshot: no $f; build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; recording=$4; out=$5
fail() { echo "make-screenshot: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
# shellcheck source=../tests/app/window_session.sh
source "$WINDOW_SESSION"
# The mouse waits where it shows nothing: below the plot, at the window's right edge.
rest() { xdotool mousemove 1590 890; sleep 0.5; }

# Opened by its bare name, so that the window shows no folder of this machine.
cd "$(dirname "$recording")"
start_trelvo "$(basename "$recording")"
xdotool windowsize "$win" 1600 900
sleep 1
waitfor '[ "$(pixels "#00FF00")" -gt 200 ]' || fail "no plot of the recording"
rest
# The table's header row is drawn in its own grey.
header=$(pixels "#303033")
click 90 200
rest
waitfor '[ "$(pixels "#303033")" -gt $(( header + 2000 )) ]' || fail "no ride table after the click"
click 30 296
rest
sleep 1
import -window root -crop 1600x900+0+0 +repage -strip "$out"
close_window
SESSION
# Runs $work/session.sh with the arguments given under Xvfb, in the home $work/home; it
# writes the picture named last.
run_session() {
  chmod +x "$work/session.sh"
  HOME="$work/home" XDG_DATA_HOME="$work/home" GSETTINGS_BACKEND=memory \
    WINDOW_SESSION="$root/tests/app/window_session.sh" \
    xvfb-run -a -s "-screen 0 1600x900x24" "$work/session.sh" "$@"
  echo "wrote ${*: -1} ($(identify -format '%wx%h' "${*: -1}"))"
}
run_session "$build/bin" "$build/bin/x11_close" "$work" "$recording" "$out"

# The tab «Архив»: the lift's page, found by reading the screen as the window tests do.
# shellcheck source=../tests/app/window_session.sh
source "$root/tests/app/window_session.sh"
rm -rf "$work/home" && mkdir -p "$work/home"
archive_two_visits "$build/bin" "$work" "$work/home/trelvo/archive.sqlite"
cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; out=$4
# shellcheck source=../tests/app/window_session.sh
source "$WINDOW_SESSION"
rest() { xdotool mousemove 1590 890; sleep 0.5; }
# Clicks the first word matching $1 in the band $2..$3 of the screen, reading it up to 6 times.
click_text() {
  local found=
  for _ in $(seq 6); do
    words "$work/screen.png" "$2" "$3" >"$work/words.txt"
    found=$(find_word "$work/words.txt" "$1") || true
    [ -z "$found" ] || { click_word "$found"; rest; return 0; }
    sleep 1
  done
  fail "no «$1» on the screen"
}
cd "$work"
start_trelvo
xdotool windowsize "$win" 1600 900
sleep 1
click_text 'Архив' 30 80
click_text '12-3456' 60 200
click_text '10.12.2026' 60 300
# Opening the visit brought «СОРК-1» to the front: back to the lift's page.
click_text 'Архив' 30 80
sleep 1
import -window root -crop 1600x900+0+0 +repage -strip "$out"
close_window
SESSION
run_session "$build/bin" "$build/bin/x11_close" "$work" "$archive_out"
