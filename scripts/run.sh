#!/usr/bin/env bash
# Installs what is missing, builds and starts vyx. Arguments go to vyx:
# none opens the main window; a script file runs batch mode.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
VYX_WERROR=OFF "$root/scripts/build.sh"
exec "$root/build/src/app/vyx" "$@"
