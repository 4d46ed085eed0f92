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
# Many files per clang-format run, several runs at once; the files named in
# its findings are the ones to format.
findings=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 100 -P "$(nproc)" "$format" --dry-run -Werror 2>&1)
status=$?
mapfile -t bad < <(sed -n 's/^\(.*\.\(cpp\|h\)\):[0-9]*:[0-9]*: error:.*/\1/p' <<<"$findings" |
  sort -u)
if [ $status -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  echo "clang-format failed:"
  echo "$findings"
  exit 2
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "${#bad[@]} file(s) not formatted; run: $format -i <file>"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
