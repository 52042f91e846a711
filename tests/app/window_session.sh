# Helpers for the sessions that drive the real window under Xvfb; sourced by them.
# `fail` is the session's own; `pid` is the running program's process id.

# How many pixels of a colour the window shows.
pixels() {
  import -window root -crop 1280x720+0+0 png:- 2>/dev/null |
    convert png:- -format %c histogram:info:- | awk -v c="$1" 'index($0, c) { n += $1 } END { print n + 0 }'
}
# Waits up to 15 s for a command to succeed.
waitfor() {
  for _ in $(seq 150); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
