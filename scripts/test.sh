#!/usr/bin/env bash
# Installs what is missing, builds, starts throwaway PostgreSQL and MariaDB
# servers and runs every test. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The release program (./build), which the acceptance cases run besides the
# instrumented one, then the instrumented test build (./build-test).
"$root/scripts/build.sh"
"$root/scripts/build.sh" test

# One program more than the processors: the programs wait on servers, on
# the program they start and on the databases' own clients (on two
# processors, one program a processor left them idle a fifth of the time;
# one more, a twelfth, and the run took a tenth less).
jobs=$(($(nproc) + 1))
# One PostgreSQL server per test slot (at most four): PostgreSQL test
# programs then run side by side, each on a server of its own
# (scripts/pg-test-slot.sh).
servers=$((jobs < 4 ? jobs : 4))
# Every file of the run (the servers' data, the tests' folders, the
# program's own temporary folders) lives in one folder of the run's own, in
# memory where the machine has a memory file system with room (a run
# holds about 1 GB at its peak): the tests make and remove small files by
# the thousand and the databases sync theirs, and on the disk each new file
# and each sync made the tests wait (a trivial window case 570 ms on ext4,
# 170 ms in memory; the whole run on two cores took over a third longer).
# The folder is removed with whatever a killed program left in it.
base=/tmp
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ] &&
  [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((4 * 1024 * 1024)) ]; then
  base=/dev/shm
fi
state=$(mktemp -d "$base/vyx-test-state-XXXXXX")
mkdir "$state/tmp"
# The run's temporary folder is open to every user as /tmp is: the servers
# run as their own users under root and keep their files there too.
chmod 711 "$state"
chmod 1777 "$state/tmp"
export TMPDIR="$state/tmp"
cleanup() {
  for i in $(seq 1 "$servers"); do "$root/scripts/pg-test-server.sh" stop "$state/pg$i"; done
  "$root/scripts/mariadb-test-server.sh" stop "$state"
  rm -rf "$state"
}
trap cleanup EXIT
for i in $(seq 1 "$servers"); do
  "$root/scripts/pg-test-server.sh" start "$state/pg$i"
  # shellcheck disable=SC1091
  . "$state/pg$i/env"
  export "VYX_TEST_PG_$i=$VYX_TEST_PG"
done
# Only a program that holds a server through the slot script may reach one:
# a program that does not would share a server with the one holding it.
unset VYX_TEST_PG
"$root/scripts/mariadb-test-server.sh" start "$state"
# shellcheck disable=SC1091
. "$state/mariadb.env"
export VYX_PG_REQUIRED=1 VYX_MARIADB_REQUIRED=1

ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs" "$@"
