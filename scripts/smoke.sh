#!/usr/bin/env bash
# Runs a built vyx once in batch mode as a user's first job does: fresh
# settings, the bundled demo database, a query exported to CSV. Fails when
# the exit status, the log or the exported rows are not what they must be.
#   scripts/smoke.sh [path/to/vyx]     (default: ./build/src/app/vyx)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vyx=$(realpath "${1:-$root/build/src/app/vyx}")
work=$(mktemp -d /tmp/vyx-smoke-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$root/tests/fixtures/smoke/demo_export.sql" "$work/job.sql"
status=0
"$root/scripts/run-fresh.sh" "$work" "$vyx" job.sql "$work/job.log" || status=$?
fail() { echo "smoke: $*" >&2; [ -f "$work/job.log" ] && cat "$work/job.log" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "vyx exited with $status"
[ -f "$work/regions.csv" ] || fail "no export file"
if ! cmp -s "$work/regions.csv" "$root/tests/fixtures/smoke/regions.csv"; then
  diff <(od -c "$root/tests/fixtures/smoke/regions.csv") <(od -c "$work/regions.csv") >&2 || true
  fail "the exported rows differ"
fi
grep -q "8 rows written to" "$work/job.log" || fail "the log does not count the rows"
echo "smoke: batch run on the demo database exported 8 rows"
