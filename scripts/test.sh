#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server and
# runs every test. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" test

state=$(mktemp -d /tmp/vyx-test-state-XXXXXX)
cleanup() { "$root/scripts/pg-test-server.sh" stop "$state"; rm -rf "$state"; }
trap cleanup EXIT
"$root/scripts/pg-test-server.sh" start "$state"
# shellcheck disable=SC1091
. "$state/env"
export VYX_PG_REQUIRED=1

ctest --test-dir "$root/build-test" --output-on-failure -j "$(nproc)" "$@"
