#!/usr/bin/env bash
# Configures and builds Vyxbench into ./build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVYX_WERROR="${VYX_WERROR:-ON}" -DVYX_BUILD_BENCH="${VYX_BUILD_BENCH:-OFF}" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
