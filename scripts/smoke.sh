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
# unixODBC finds a user's data sources in the home of the passwd entry, not
# in $HOME: ODBCINI points it at the fresh home's file, so the job neither
# reads nor writes the data sources of whoever runs it.
( cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u ODBCSYSINI \
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    ODBCINI="$work/home/.odbc.ini" \
    VYX_CONFIG_HOME="$work/config" VYX_MACHINE_CONFIG="$work/machine/settings.ini" \
    "$vyx" job.sql "$work/job.log" ) || status=$?
fail() { echo "smoke: $*" >&2; [ -f "$work/job.log" ] && cat "$work/job.log" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "vyx exited with $status"
[ -f "$work/regions.csv" ] || fail "no export file"
if ! cmp -s "$work/regions.csv" "$root/tests/fixtures/smoke/regions.csv"; then
  diff <(od -c "$root/tests/fixtures/smoke/regions.csv") <(od -c "$work/regions.csv") >&2 || true
  fail "the exported rows differ"
fi
grep -q "8 rows written to" "$work/job.log" || fail "the log does not count the rows"
echo "smoke: batch run on the demo database exported 8 rows"
