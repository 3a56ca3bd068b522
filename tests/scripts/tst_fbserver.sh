#!/usr/bin/env bash
# scripts/fbserver stop ends the server its own start recorded, and no other process
# that merely carries the server's name. The "servers" here are copies of sleep called
# firebird, so no real server on this machine is touched.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WORK="$(mktemp -d)"
DECOYS=()
cleanup() {
  for pid in "${DECOYS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
export ORVIA_FBSERVER_PIDFILE="$WORK/fbserver.pid"

cp "$(command -v sleep)" "$WORK/firebird"
start_decoy() { "$WORK/firebird" 300 & DECOYS+=($!); }
fail() { echo "FAIL: $*" >&2; exit 1; }

# Someone else's server: no pid file, so stop leaves it running.
start_decoy
other=${DECOYS[0]}
"$ROOT/scripts/fbserver" stop
kill -0 "$other" 2>/dev/null || fail "stop ended a server it did not start"

# A pid file whose process is no server (a reused pid) is not acted on either.
echo $$ > "$ORVIA_FBSERVER_PIDFILE"
"$ROOT/scripts/fbserver" stop
kill -0 $$ || fail "stop ended a process that is not a server"
[ ! -f "$ORVIA_FBSERVER_PIDFILE" ] || fail "a stale pid file was kept"

# The server recorded at start: stop ends exactly that one.
start_decoy
ours=${DECOYS[1]}
echo "$ours" > "$ORVIA_FBSERVER_PIDFILE"
"$ROOT/scripts/fbserver" stop
wait "$ours" 2>/dev/null || true
[ ! -d "/proc/$ours" ] || fail "stop left its own server running"
kill -0 "$other" 2>/dev/null || fail "stop ended the other server too"
[ ! -f "$ORVIA_FBSERVER_PIDFILE" ] || fail "the pid file was kept after stopping"
echo "1 passed, 0 failed"
