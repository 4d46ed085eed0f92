#!/usr/bin/env bash
# Fails when a C++ source file of the tree differs from what clang-format
# makes of it under the repository's .clang-format. Names every such file.
# Usage: scripts/check-format.sh [root]   (default: the repository root)
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
format=$(command -v clang-format-14 || command -v clang-format) || {
  echo "clang-format is not installed (scripts/install-deps.sh installs it)"
  exit 2
}
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' ':!tests/fixtures/*')
else
  mapfile -t files < <(find . -name '*.cpp' -o -name '*.h' | sort)
fi
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "${#bad[@]} file(s) not formatted; run: $format -i <file>"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
