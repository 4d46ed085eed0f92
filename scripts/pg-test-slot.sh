#!/usr/bin/env bash
# Runs one PostgreSQL-labelled test program on a test server that no other
# program is using at the time, so the programs (which make tables of the
# same names) can run side by side, one per server.
#   pg-test-slot.sh PROGRAM [ARGS...]
# The servers are VYX_TEST_PG_1, VYX_TEST_PG_2, ... (scripts/test.sh starts
# them), else the one VYX_TEST_PG. A server is held by a lock on a file
# named after its connection string for as long as the program runs; a
# program waits when every server is held. Without a server the program
# runs as it is and its tests say they were skipped.
set -euo pipefail

servers=()
for i in $(seq 1 32); do
  v="VYX_TEST_PG_$i"
  [ -n "${!v:-}" ] && servers+=("${!v}")
done
if [ ${#servers[@]} -eq 0 ] && [ -n "${VYX_TEST_PG:-}" ]; then servers=("$VYX_TEST_PG"); fi
[ ${#servers[@]} -gt 0 ] || exec "$@"

locks=${TMPDIR:-/tmp}
while :; do
  for s in "${servers[@]}"; do
    lock="$locks/vyx-pg-$(printf '%s' "$s" | md5sum | cut -c1-16).lock"
    exec {fd}>>"$lock"
    if flock -n "$fd"; then
      # The lock stays held through exec: the descriptor stays open in the
      # program until it ends.
      export VYX_TEST_PG="$s"
      exec "$@"
    fi
    exec {fd}>&-
  done
  sleep 0.2
done
