#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's size at start follows the screen's scale, in the real window under Xvfb on a
# 3000 x 2000 screen: 1280 x 720 at the default 96 dpi, 1920 x 1080 with "Xft.dpi: 144"
# (content scale 1.5), and no more than 90 % of the screen with "Xft.dpi: 288" (scale 3).
# Each start has a config folder of its own, so that no size is remembered.
# Arguments: the trelvo program, the x11_close program, the folder for screenshots.
set -euo pipefail
trelvo=$1
x11_close=$2
artifacts=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
trelvo=$1; x11_close=$2; work=$3; artifacts=$4
fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
# Starts trelvo with the config folder $1, checks its window's size against $2, closes it.
expect_size() {
  XDG_CONFIG_HOME=$work/$1 "$trelvo" >/dev/null 2>"$work/err.txt" &
  pid=$!
  win=$(timeout 30 xdotool search --sync --name '^Trelvo - ' | head -n 1)
  [ -n "$win" ] || fail "no window"
  sleep 1.5
  size=$(xdotool getwindowgeometry "$win" | sed -n 's/^ *Geometry: //p')
  [ "$size" = "$2" ] || fail "$1: the window is $size, expected $2"
  [ "$1" != dpi144 ] || import -window root -crop 1920x1080+0+0 "$artifacts/window_size-150.png"
  "$x11_close" "$win"
  wait "$pid" || fail "$1: exit status $?"
}
expect_size dpi96 1280x720
echo 'Xft.dpi: 144' | xrdb -nocpp -merge
expect_size dpi144 1920x1080
echo 'Xft.dpi: 288' | xrdb -nocpp -merge
expect_size dpi288 2700x1800
SESSION
chmod +x "$work/session.sh"
# -noreset: the server would otherwise reset when its last client leaves, losing the
# resources between xrdb and trelvo.
XDG_STATE_HOME="$work/state" GSETTINGS_BACKEND=memory \
  xvfb-run -a -s "-noreset -screen 0 3000x2000x24" \
  "$work/session.sh" "$trelvo" "$x11_close" "$work" "$artifacts" || fail "the session failed"
echo "window size: 1280x720 at scale 1, 1920x1080 at 1.5, 2700x1800 (90 % of the screen) at 3"
