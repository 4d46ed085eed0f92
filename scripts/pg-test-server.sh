#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the tests.
#   pg-test-server.sh start STATE_DIR   starts it; writes STATE_DIR/env with
#                                       "export VYX_TEST_PG=..." to source
#                                       (database vyxtest; a second database,
#                                       vyxtest2, for two-database tests)
#   pg-test-server.sh stop STATE_DIR    stops it and removes its folder
# Works as root (initdb, pg_ctl and psql run as the postgres user) and as
# an ordinary user. TCP logins need a password (scram-sha-256). The role vyx
# may create databases: dump tests restore into fresh ones.
set -euo pipefail

cmd=${1:?start or stop}
state=${2:?state folder}

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_bin() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -n "$d" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
  echo "$d"
}

# shellcheck source=free-port.sh
. "$(dirname "$0")/free-port.sh"

case "$cmd" in
start)
  bin=$(pg_bin)
  mkdir -p "$state"
  data=$(mktemp -d "${TMPDIR:-/tmp}/vyx-pg-XXXXXX")
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$data"; fi
  chmod 700 "$data"
  port=$(free_port)
  pw="vyx-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  as_pg "$bin/initdb" -D "$data/db" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1 || { cat "$data/initdb.log" >&2; exit 1; }
  as_pg "$bin/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 start -o \
    "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
    >/dev/null || { cat "$data/server.log" >&2; exit 1; }
  as_pg "$bin/psql" -h "$data" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q \
    -c "create role vyx login createrole createdb password '$pw'" \
    -c "create database vyxtest owner vyx" \
    -c "create database vyxtest2 owner vyx" >/dev/null
  {
    echo "VYX_PG_DATA='$data'"
    echo "VYX_PG_BIN='$bin'"
    echo "export VYX_TEST_PG='Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$port;Database=vyxtest;Uid=vyx;Pwd=$pw;UseDeclareFetch=1;Fetch=10000'"
  } >"$state/env"
  echo "PostgreSQL test server on 127.0.0.1:$port"
  ;;
stop)
  [ -f "$state/env" ] || exit 0
  # shellcheck disable=SC1091
  . "$state/env"
  as_pg "$VYX_PG_BIN/pg_ctl" -D "$VYX_PG_DATA/db" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$VYX_PG_DATA"
  rm -f "$state/env"
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
