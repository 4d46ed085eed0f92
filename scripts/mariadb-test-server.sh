#!/usr/bin/env bash
# A throwaway MariaDB server on loopback for the tests.
#   mariadb-test-server.sh start STATE_DIR   starts it; writes STATE_DIR/mariadb.env
#                                            with "export VYX_TEST_MARIADB=..." to
#                                            source (databases vyxtest and vyxtest2)
#   mariadb-test-server.sh stop STATE_DIR    stops it and removes its folder
# Works as root (the server runs as the mysql user) and as an ordinary user.
# TCP logins need a password. The test user holds the grant option, which
# the admin windows' grants and revokes need.
set -euo pipefail

cmd=${1:?start or stop}
state=${2:?state folder}
envfile="$state/mariadb.env"

# shellcheck source=free-port.sh
. "$(dirname "$0")/free-port.sh"

case "$cmd" in
start)
  command -v mariadbd >/dev/null || { echo "MariaDB server not installed" >&2; exit 1; }
  mkdir -p "$state"
  data=$(mktemp -d "${TMPDIR:-/tmp}/vyx-mariadb-XXXXXX")
  # The server runs as the mysql user under root, else as the caller; the
  # caller's own login on the socket sets the server up.
  user=$(id -un)
  dbroot=$user
  if [ "$(id -u)" -eq 0 ]; then user=mysql; chown mysql:mysql "$data"; fi
  chmod 700 "$data"
  port=$(free_port)
  pw="vyx-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  mariadb-install-db --no-defaults --user="$user" --datadir="$data/db" \
    --auth-root-authentication-method=socket >"$data/install.log" 2>&1 ||
    { cat "$data/install.log" >&2; exit 1; }
  # The character set is the one Debian's packaged server sets up, which
  # users of the distribution have.
  mariadbd --no-defaults --user="$user" --datadir="$data/db" --socket="$data/sock" \
    --port="$port" --bind-address=127.0.0.1 --pid-file="$data/pid" \
    --innodb-flush-log-at-trx-commit=0 --skip-log-bin \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci >"$data/server.log" 2>&1 &
  for _ in $(seq 1 120); do
    mariadb-admin --no-defaults --socket="$data/sock" -u"$dbroot" ping >/dev/null 2>&1 && break
    sleep 0.25
  done
  mariadb-admin --no-defaults --socket="$data/sock" -u"$dbroot" ping >/dev/null 2>&1 ||
    { cat "$data/server.log" >&2; exit 1; }
  mariadb --no-defaults --socket="$data/sock" -u"$dbroot" -e "
    create database vyxtest; create database vyxtest2; create database vyxcmp1; create database vyxcmp2; create database vyxexpl; create database vyxexpl2; create database vyxacc1; create database vyxacc2;
    create user 'vyx'@'127.0.0.1' identified by '$pw';
    grant all on *.* to 'vyx'@'127.0.0.1' with grant option;"
  {
    echo "VYX_MARIADB_DATA='$data'"
    echo "VYX_MARIADB_ROOT='$dbroot'"
    echo "export VYX_TEST_MARIADB='Driver={MariaDB Unicode};Server=127.0.0.1;Port=$port;Database=vyxtest;Uid=vyx;Pwd=$pw'"
  } >"$envfile"
  echo "MariaDB test server on 127.0.0.1:$port"
  ;;
stop)
  [ -f "$envfile" ] || exit 0
  # shellcheck disable=SC1090
  . "$envfile"
  pid=$(cat "$VYX_MARIADB_DATA/pid" 2>/dev/null || true)
  mariadb-admin --no-defaults --socket="$VYX_MARIADB_DATA/sock" -u"$VYX_MARIADB_ROOT" shutdown >/dev/null 2>&1 || true
  # The shutdown command returns before the server has gone.
  if [ -n "$pid" ]; then
    for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  fi
  rm -rf "$VYX_MARIADB_DATA"
  rm -f "$envfile"
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
