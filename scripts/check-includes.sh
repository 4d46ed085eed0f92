#!/usr/bin/env bash
# Checks that every source file compiles on its own. The builds compile in
# unity batches, where a file also sees what the files before it in its
# batch included; a developer's tree, an IDE or clangd compiles file by
# file. This parses each .cpp file of src/, tests/ and bench/ alone with
# the flags of a file-by-file tree (no code generation, so it costs a
# fraction of a build) and fails if any file does not compile.
#   scripts/check-includes.sh [file ...]       only the files named
#   scripts/check-includes.sh --since REV      only the .cpp files changed
#                                              since REV and those that
#                                              include a header changed since
# VYX_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--since" ]; then
  rev=${2:?usage: scripts/check-includes.sh --since REV}
  cd "$root"
  mapfile -t changed < <(git diff --name-only "$rev" -- src tests bench)
  files=()
  for f in "${changed[@]}"; do
    [ -f "$f" ] || continue
    case "$f" in
      *.cpp) files+=("$root/$f") ;;
      *.h)
        # The files that include the header by its path from src/ or tests/.
        inc=${f#src/}
        inc=${inc#tests/}
        while IFS= read -r user; do files+=("$root/$user"); done \
          < <(git grep -l -F "#include \"$inc\"" -- '*.cpp') ;;
    esac
  done
  if [ ${#files[@]} -eq 0 ]; then
    echo "No source file changed since $rev."
    exit 0
  fi
  set -- "${files[@]}"
fi
dir="$root/build-check"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=OFF \
  -DVYX_BUILD_BENCH=ON -DVYX_WERROR=ON >/dev/null

python3 - "$dir/compile_commands.json" "$root" "${VYX_JOBS:-$(nproc)}" "$@" <<'EOF'
import concurrent.futures, json, os, shlex, subprocess, sys

db, root, jobs, only = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
wanted = {os.path.realpath(f) for f in only}
checks = {}
for e in json.load(open(db)):
    f = os.path.realpath(e["file"])
    top = os.path.relpath(f, root).split(os.sep)[0]
    if top not in ("src", "tests", "bench") or not f.endswith(".cpp"):
        continue
    if wanted and f not in wanted:
        continue
    # The compile command less its output, dependency file and cache
    # launcher: the compiler only parses and checks.
    args, skip = [], False
    for a in shlex.split(e["command"]):
        if skip:
            skip = False
        elif a in ("-o", "-MT", "-MF"):
            skip = True
        elif a not in ("-c", "-MD", "-MMD") and not a.endswith("ccache"):
            args.append(a)
    checks[f] = (e["directory"], args + ["-fsyntax-only"])

def check(item):
    f, (cwd, args) = item
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    return f, r.returncode, r.stderr

print(f"Checking that {len(checks)} source files compile on their own", flush=True)
failed = []
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for f, code, err in pool.map(check, sorted(checks.items())):
        if code != 0:
            failed.append(os.path.relpath(f, root))
            sys.stderr.write(err)
if failed:
    sys.stderr.write("These source files do not compile on their own (include what they use):\n")
    sys.stderr.write("".join(f"  {f}\n" for f in failed))
    sys.exit(1)
print("Every source file compiles on its own.")
EOF
