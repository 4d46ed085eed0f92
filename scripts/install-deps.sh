#!/usr/bin/env bash
# Installs every Debian package Vyxbench needs to build, run and test.
# Idempotent: runs apt-get update and install only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  # The compiler, sanitizer runtime and linker of the instrumented test
  # build (and of the fuzzing programs).
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  sqlite3 postgresql
  qt6-base-dev libqscintilla2-qt6-dev
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
  # The MariaDB driver, and the server the mariadb-labelled tests start.
  odbc-mariadb mariadb-server
  libxlsxwriter-dev libzip-dev libexpat1-dev zlib1g-dev libicu-dev
  xvfb xauth breeze-icon-theme libqt6svg6
  # The window tests on a real X server: a small window manager, keys and
  # clicks sent through the server, the windows' ids and frames.
  openbox xdotool x11-utils
  # Chinese, Japanese and Korean glyphs (the demo database's names); 5 MB.
  fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
