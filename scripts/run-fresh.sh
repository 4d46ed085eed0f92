#!/usr/bin/env bash
# Runs a command in a folder as a user's first start does: fresh settings,
# data sources and data folders, all inside that folder, and no display
# (a batch job as a scheduler starts it).
#   scripts/run-fresh.sh FOLDER COMMAND [ARGUMENT ...]
set -euo pipefail
work=$(realpath "$1")
shift
# unixODBC finds a user's data sources in the home of the passwd entry, not
# in $HOME: ODBCINI points it at the fresh home's file, so the command
# neither reads nor writes the data sources of whoever runs it.
cd "$work"
exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u ODBCSYSINI \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  ODBCINI="$work/home/.odbc.ini" \
  VYX_CONFIG_HOME="$work/config" VYX_MACHINE_CONFIG="$work/machine/settings.ini" \
  "$@"
