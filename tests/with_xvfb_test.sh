#!/usr/bin/env bash
# bench/with-xvfb: the command runs with DISPLAY naming an X server that takes connections,
# its exit status comes back, and the server is gone once it has ended; two at once get
# servers of their own. Without Xvfb on the PATH: 127, and the command is not run.
set -u
tool="$(cd "$(dirname "$0")/.." && pwd)/bench/with-xvfb"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
# In the command: notes the display and its server's process (with-xvfb's other child),
# connects to it as an X client would, and ends with the status asked for.
inside() {  # file status
  local n=${DISPLAY#:}
  echo "$n $(pgrep -P "$PPID" -x Xvfb)" >"$1"
  python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])' \
    "/tmp/.X11-unix/X$n" || echo refused >>"$1"
  exit "$2"
}
export -f inside
"$tool" bash -c 'inside "$@"' _ "$out/a" 5 &
first=$!
"$tool" bash -c 'inside "$@"' _ "$out/b" 0
second=$?
wait "$first"
status=$?
[ "$status" -eq 5 ] || fail "exit status $status, not the command's 5"
[ "$second" -eq 0 ] || fail "exit status $second, not the command's 0"
read -r a a_server <"$out/a"
read -r b b_server <"$out/b"
[ -n "$a" ] && [ -n "$b" ] || fail "no DISPLAY in the command"
[ "$a" != "$b" ] || fail "two runs at once shared display :$a"
grep -q refused "$out/a" "$out/b" && fail "the display refused a connection while the command ran"
# The servers are gone (a display number may be taken again at once by another one).
for server in "$a_server" "$b_server"; do
  [ -n "$server" ] || fail "no server process seen"
  [ -n "$server" ] && kill -0 "$server" 2>/dev/null && fail "the server $server still runs after the command"
done
env PATH=/nonexistent /bin/bash "$tool" /bin/touch "$out/ran" 2>/dev/null
status=$?
[ "$status" -eq 127 ] || fail "without Xvfb: exit status $status, not 127"
[ -e "$out/ran" ] && fail "without Xvfb the command ran"
[ "$failed" -eq 0 ] && echo "with-xvfb: all cases passed"
exit "$failed"
