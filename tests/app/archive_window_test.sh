#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tab «Архив» in the real window under Xvfb: an archive made by trelvo-archive from two
# visits of one lift; the lift in the fleet table, its page with the history plot, and a
# visit opened back into «СОРК-1», whose panel names the lift and the visit. Then a visit
# added from a folder without a card: the form «Карточка лифта» filled by typing refuses a
# rated speed that is no number with the field marked, and once mended «Сохранить» adds the
# visit and its lift appears. The screens are read with tesseract.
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
# A visit's folder without a card.
mkdir -p "$work/new-visit"
"$bin/trelvo-make-samples" --seed 4 "$work/new-visit/REC.DAT"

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

# «Добавить визит…» on the fleet, the folder without a card: the form.
click_word "$(wait_word "$work/tabs.txt" 'Архив' 30 80)"
xdotool mousemove 1270 710
click_word "$(wait_word "$work/page.txt" 'списку' 60 100)"
xdotool mousemove 1270 710
click_word "$(wait_word "$work/fleet.txt" 'Добавить' 60 100)"
choose_in_folder_dialog "$work/new-visit"
xdotool mousemove 1270 710
# The first field's label, «Регистрационный номер (id)»: its first word reads more surely than
# the short key in brackets.
id=$(wait_word "$work/form.txt" 'Регистрационный' 60 720)
speed=$(find_word "$work/form.txt" '\(rated_speed\)') || fail "no field «rated_speed» in the form"
# The fields stand right of the widest label, «Номинальная скорость, м/с (rated_speed)».
read -r sx _ sw _ _ <<<"$speed"
field_x=$(( sx + sw + 40 ))
read -r _ iy _ ih _ <<<"$id"
read -r _ sy _ sh _ <<<"$speed"
click "$field_x" $(( iy + ih / 2 ))
xdotool type --delay 50 '55-7777'
click "$field_x" $(( sy + sh / 2 ))
xdotool type --delay 50 'abc'
click_word "$(find_word "$work/form.txt" 'Сохранить')"
xdotool mousemove 1270 710; sleep 0.5
# Refused: the field's frame in red and the reason beside it in red letters (the table's red
# verdict is dimmed behind the form).
waitfor '[ "$(pixels "#8C1F1F")" -gt 500 ]' || fail "the field «rated_speed» is not marked"
import -window root -crop 1280x720+0+0 "$artifacts/archive-form-refused.png"
[ "$(colour_pixels "$artifacts/archive-form-refused.png" "#FF5959")" -gt 30 ] ||
  fail "no reason beside the field «rated_speed»"
[ ! -f "$work/new-visit/lift.toml" ] || fail "a refused card was written"
click "$field_x" $(( sy + sh / 2 ))
xdotool key --delay 100 End BackSpace BackSpace BackSpace
xdotool type --delay 50 '1.6'
click_word "$(find_word "$work/form.txt" 'Сохранить')"
xdotool mousemove 1270 710
waitfor '[ -f "$work/new-visit/lift.toml" ]' || fail "no lift.toml written"
# Added in the background; the fleet is read again and has the new lift.
wait_word "$work/added.txt" 'добавлен:' 60 100 >/dev/null
wait_word "$work/added.txt" '55-7777' 100 300 >/dev/null
import -window root -crop 1280x720+0+0 "$artifacts/archive-added.png"

close_window
SESSION
run_window_session "$bin" "$x11_close" "$work" "$artifacts"
expect_clean_exit
echo "PASS"
