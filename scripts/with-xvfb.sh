#!/bin/sh
# Runs a command under a virtual X server of its own and ends the server after
# it: the real-window tests' runner. Xvfb chooses a free display itself and
# names it once it accepts clients (-displayfd), so that any number of these run
# side by side (xvfb-run -a picks its number before starting the server, and two
# started together can pick the same one). As with xvfb-run, only a client that
# holds the server's random cookie (through XAUTHORITY) reaches it.
#
#   with-xvfb.sh COMMAND [ARG ...]
#
# Exit code: the command's; 77 (ctest's skip code of those tests) when Xvfb is
# missing; 1 when the server did not start.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is missing: the real-window test is skipped"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX") || exit 1
server=
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if ! command -v xauth >/dev/null 2>&1; then
  echo "xauth is missing: the real-window test is skipped"
  exit 77
fi
# The server takes every cookie of its file whatever display it names; the
# client's file names the display once it is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$dir/server"
: >"$dir/client"
: >"$dir/display"
xauth -q -f "$dir/server" add :0 . "$cookie" || exit 1
Xvfb -displayfd 3 -auth "$dir/server" -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The display number comes with its newline once the server is ready.
while [ "$(wc -l <"$dir/display")" -lt 1 ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with-xvfb: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  sleep 0.02
done
DISPLAY=":$(cat "$dir/display")"
XAUTHORITY="$dir/client"
export DISPLAY XAUTHORITY
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || exit 1
"$@"
