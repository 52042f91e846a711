#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tab «Архив» in the real window under Xvfb: an archive made by trelvo-archive from two
# visits of one lift; the lift in the fleet table, its page with the history plot, and a
# visit opened back into «СОРК-1», whose panel names the lift and the visit. The screens are
# read with tesseract.
# Arguments: the build's bin folder, the x11_close program, the folder for screenshots.
set -euo pipefail
bin=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start

# The archive the window uses by default (XDG_DATA_HOME is the session's home).
archive_two_visits "$bin" "$work" "$work/home/trelvo/archive.sqlite"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
bin=$1; x11_close=$2; work=$3; artifacts=$4
shot=archive
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
# Waits up to 15 s for the word $2 in the band $3..$4 of the screen, read into the words
# file $1; prints its line.
wait_word() {
  local found=
  for _ in $(seq 6); do
    words "$work/screen.png" "$3" "$4" >"$1"
    found=$(find_word "$1" "$2") || true
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 1
  done
  fail "no «$2» on the screen: $(tr '\n' ' ' <"$1")"
}

start_trelvo
tab=$(wait_word "$work/tabs.txt" 'Архив' 30 80)
click_word "$tab"
xdotool mousemove 1270 710

# The fleet: the lift, its last visit and its verdict.
lift=$(wait_word "$work/fleet.txt" '12-3456' 60 200)
find_word "$work/fleet.txt" '10.12.2026' >/dev/null || fail "no last visit in the fleet table"
import -window root -crop 1280x720+0+0 "$artifacts/archive-fleet.png"
click_word "$lift"
xdotool mousemove 1270 710

# The lift's page: the card, both visits and the history plot with its legend.
visit=$(wait_word "$work/page.txt" '10.12.2026' 60 720)
find_word "$work/page.txt" '05.12.2026' >/dev/null || fail "no first visit on the page"
find_word "$work/page.txt" 'Медиана' >/dev/null || fail "no history plot: $(tr '\n' ' ' <"$work/page.txt")"
find_word "$work/page.txt" 'пик-пик,?' >/dev/null || fail "the plot does not show what grew"
import -window root -crop 1280x720+0+0 "$artifacts/archive-lift.png"

# A click on the visit opens its recording in «СОРК-1», which names the lift and the visit.
click_word "$visit"
xdotool mousemove 1270 710
wait_word "$work/panel.txt" 'REC10.DAT' 60 300 >/dev/null
grep -q ' визит' "$work/panel.txt" || fail "the panel's line names no visit: $(tr '\n' ' ' <"$work/panel.txt")"
grep -q ' 12-3456,\?$' "$work/panel.txt" || fail "the panel's line names no lift"
import -window root -crop 1280x720+0+0 "$artifacts/archive-opened.png"

close_window
SESSION
run_window_session "$bin" "$x11_close" "$work" "$artifacts"
expect_clean_exit
echo "PASS"
