#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The interface follows the screen's content scale, in the real window under Xvfb on a
# 3000 x 2000 screen. The window opens at 1280 x 720 at the default 96 dpi, at 1920 x 1080
# with "Xft.dpi: 144" (content scale 1.5), at 2560 x 1440 with "Xft.dpi: 192" (scale 2), and
# at no more than 90 % of the screen with "Xft.dpi: 288" (scale 3). At scale 2 the text is
# drawn twice as tall as at scale 1, and so are the buttons around it. Each start has a config
# folder of its own, so that no size is remembered.
# Arguments: the trelvo program, the x11_close program, the folder for screenshots.
set -euo pipefail
trelvo=$1
x11_close=$2
artifacts=$3
# shellcheck source=window_session.sh
source "$(dirname "$(readlink -f "$0")")/window_session.sh"
window_test_start

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
trelvo=$1; x11_close=$2; work=$3; artifacts=$4
# shellcheck source=window_session.sh
source "$WINDOW_SESSION"
# Starts trelvo with a config folder of its own, checks its window's size against $1, takes a
# screenshot of the window's top left corner into $work/$2.png, closes it.
shoot() {
  XDG_CONFIG_HOME=$work/config-$2 "$trelvo" >/dev/null 2>"$work/err.txt" &
  pid=$!
  win=$(timeout 30 xdotool search --sync --name '^Trelvo - ' | head -n 1)
  [ -n "$win" ] || fail "no window"
  sleep 1.5
  size=$(xdotool getwindowgeometry "$win" | sed -n 's/^ *Geometry: //p')
  [ "$size" = "$1" ] || fail "$2: the window is $size, expected $1"
  import -window root -crop 1280x720+0+0 "$work/$2.png"
  "$x11_close" "$win"
  wait "$pid" || fail "exit status $?"
}
shoot 1280x720 scale1
echo 'Xft.dpi: 144' | xrdb -nocpp -merge
shoot 1920x1080 scale1.5
echo 'Xft.dpi: 192' | xrdb -nocpp -merge
shoot 2560x1440 scale2
echo 'Xft.dpi: 288' | xrdb -nocpp -merge
shoot 2700x1800 scale3
SESSION
# -noreset: the server would otherwise reset when its last client leaves, losing the
# resources between xrdb and trelvo.
xvfb_options=-noreset screen=3000x2000 run_window_session "$trelvo" "$x11_close" "$work" "$artifacts"
cp "$work/scale2.png" "$artifacts/content_scale-2.png"
echo "content scale: the window 1280x720, 1920x1080, 2560x1440 and 2700x1800 (90 % of the screen)"

# The height of the first band of rows, from the top of the window, that holds text: the
# title "Trelvo", drawn in white on the title bar.
title_height() {
  convert "$1" -crop 300x120+0+0 +repage -fuzz 25% -fill black +opaque white \
    -fill white -opaque white txt:- |
    awk -F'[,:]' '/#FFFFFF/ { row[$2] = 1 }
      END { for (y = 0; y < 120 && !(y in row); y++) {}
            top = y; for (; y < 120 && (y in row); y++) {}
            print y - top }'
}
h1=$(title_height "$work/scale1.png")
h2=$(title_height "$work/scale2.png")
echo "title text height: $h1 px at scale 1, $h2 px at scale 2"
[ "$h1" -ge 8 ] || fail "no title text found at scale 1 ($h1 px)"
# Twice as tall, give or take a pixel of rounding at each edge.
[ $((2 * h1 - 2)) -le "$h2" ] && [ "$h2" -le $((2 * h1 + 2)) ] ||
  fail "the text at scale 2 is $h2 px tall, at scale 1 $h1 px"
echo "content scale: text twice as tall at scale 2"
