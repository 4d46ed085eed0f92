#!/usr/bin/env bash
# Installs what is missing, builds, starts throwaway PostgreSQL and MariaDB
# servers and runs every test. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" test

state=$(mktemp -d /tmp/vyx-test-state-XXXXXX)
cleanup() {
  "$root/scripts/pg-test-server.sh" stop "$state"
  "$root/scripts/mariadb-test-server.sh" stop "$state"
  rm -rf "$state"
}
trap cleanup EXIT
"$root/scripts/pg-test-server.sh" start "$state"
"$root/scripts/mariadb-test-server.sh" start "$state"
# shellcheck disable=SC1091
. "$state/env"
# shellcheck disable=SC1091
. "$state/mariadb.env"
export VYX_PG_REQUIRED=1 VYX_MARIADB_REQUIRED=1

ctest --test-dir "$root/build-test" --output-on-failure -j "$(nproc)" "$@"
