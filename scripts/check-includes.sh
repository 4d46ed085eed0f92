#!/usr/bin/env bash
# Checks that every source file compiles on its own. The builds compile in
# unity batches, where a file also sees what the files before it in its
# batch included; a developer's tree, an IDE or clangd compiles file by
# file. This parses each .cpp file of src/, tests/ and bench/ alone with
# the flags of a file-by-file tree (no code generation) and fails if any
# file does not compile.
#
# Parsing the whole tree costs about forty minutes of processor time, so
# the result is remembered: scripts/compiles-alone.sums holds, for every
# file that passed, a digest of everything its compile reads from this
# tree (the file, every header of the tree it reaches, the compile flags)
# and of the compiler and library packages. A file whose digest is listed
# compiled on its own with exactly those inputs and is not parsed again;
# every other file is. After a run the list holds the files that pass now:
# commit it with the change (CI then parses only what the change touched).
# Git merges the list by union (.gitattributes): two branches' lines for
# one file are both kept, a file passes when any of its lines matches, and
# the next run writes one line a file again.
#   scripts/check-includes.sh             the files not checked as they are
#   scripts/check-includes.sh --all       every file, whatever the list says
#   scripts/check-includes.sh file ...    only the files named
# VYX_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=changed
if [ "${1:-}" = "--all" ]; then
  mode=all
  shift
elif [ $# -gt 0 ]; then
  mode=named
fi
dir="$root/build-check"
# No precompiled header either: a file is parsed with its own includes only.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=OFF \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DVYX_PCH=OFF -DVYX_BUILD_BENCH=ON -DVYX_WERROR=ON >/dev/null
packages=$(dpkg-query -W -f='${Package} ${Version}\n' g++-12 libstdc++-12-dev qt6-base-dev \
  libqscintilla2-qt6-dev unixodbc-dev libgtest-dev libbenchmark-dev libxlsxwriter-dev \
  libzip-dev libexpat1-dev libicu-dev libssl-dev 2>/dev/null || true)

python3 - "$dir" "$root" "${VYX_JOBS:-$(nproc)}" "$mode" "$packages" "$@" <<'EOF'
import concurrent.futures, hashlib, json, os, re, shlex, subprocess, sys

build, root, jobs, mode, packages, only = (sys.argv[1], sys.argv[2], int(sys.argv[3]),
                                           sys.argv[4], sys.argv[5], sys.argv[6:])
db = os.path.join(build, "compile_commands.json")
sums_path = os.path.join(root, "scripts", "compiles-alone.sums")
wanted = {os.path.realpath(f) for f in only}

def digest(data):
    return hashlib.sha256(data).hexdigest()

# Everything a compile reads from outside this tree: the compiler and the
# packages whose headers the sources include.
checks = {}
for e in json.load(open(db)):
    f = os.path.realpath(e["file"])
    top = os.path.relpath(f, root).split(os.sep)[0]
    if top not in ("src", "tests", "bench") or not f.endswith(".cpp"):
        continue
    if mode == "named" and f not in wanted:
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
if not checks:
    print("No source file to check.")
    sys.exit(0)
compiler = next(iter(checks.values()))[1][0]
outside = subprocess.run([compiler, "--version"], capture_output=True, text=True).stdout + packages

include_line = re.compile(rb'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
file_digests, file_includes = {}, {}

# A file's digest is taken of its code, not its layout: comments, blank
# lines and runs of blanks are left out, so that a comment written into a
# header every file reaches does not make CI parse the whole tree again.
# Literals are kept whole (a "//" inside one is code).
code_token = re.compile(rb'R"([^()\\\s]{0,16})\((?:.|\n)*?\)\1"'
                        rb'|"(?:\\.|[^"\\\n])*"'
                        rb"|'(?:\\.|[^'\\\n])*'"
                        rb'|//[^\n]*|/\*(?:.|\n)*?\*/')
blanks = re.compile(rb'[ \t\f\v]+')

def code_of(text):
    def keep(m):
        t = m.group(0)
        if t.startswith(b"//"):
            return b""
        if t.startswith(b"/*"):
            return b" " + b"\n" * t.count(b"\n")
        return t
    lines = (blanks.sub(b" ", line).strip() for line in code_token.sub(keep, text).split(b"\n"))
    return b"\n".join(line for line in lines if line)

def content_digest(path):
    if path not in file_digests:
        with open(path, "rb") as fh:
            file_digests[path] = digest(code_of(fh.read()))
    return file_digests[path]

def search_dirs(args):
    dirs, it = [], iter(args)
    for a in it:
        if a in ("-I", "-iquote"):
            a = "-I" + next(it, "")
        if a.startswith("-I"):
            d = os.path.realpath(a[2:])
            if d.startswith(root + os.sep):
                dirs.append(d)
    return dirs

def reach(path, dirs):
    """The headers of this tree a file includes, directly or through others.
    Every #include is followed whatever #if surrounds it: a header that is
    not read only makes the digest change more often."""
    seen, todo = set(), [path]
    while todo:
        p = todo.pop()
        if p not in file_includes:
            with open(p, "rb") as fh:
                file_includes[p] = include_line.findall(fh.read())
        for kind, name in file_includes[p]:
            name = name.decode()
            places = ([os.path.dirname(p)] if kind == b'"' else []) + dirs
            for d in places:
                cand = os.path.realpath(os.path.join(d, name))
                if os.path.isfile(cand):
                    # moc's output in the check tree is made from a header
                    # the digest holds, and exists only once a build made it.
                    made_by_moc = (cand.startswith(build + os.sep)
                                   and os.path.basename(cand).startswith("moc_"))
                    if cand.startswith(root + os.sep) and not made_by_moc and cand not in seen:
                        seen.add(cand)
                        todo.append(cand)
                    break
    return seen

def key(f, cwd, args):
    parts = [outside, cwd.replace(root, "<root>"), " ".join(a.replace(root, "<root>") for a in args)]
    for p in sorted(reach(f, search_dirs(args)) | {f}):
        parts.append(os.path.relpath(p, root) + " " + content_digest(p))
    return digest("\n".join(parts).encode())

keys = {f: key(f, cwd, args) for f, (cwd, args) in checks.items()}
known = set()
if os.path.exists(sums_path):
    for line in open(sums_path):
        known.add(line.split()[0])
todo = {f: c for f, c in checks.items() if mode != "changed" or keys[f] not in known}

# A window source ends by including its classes' moc output, which only a
# build makes: the check reads an empty stand-in (what moc writes compiles
# on its own; the file's own includes are what is checked).
stubs = os.path.join(build, "moc-stand-ins")
os.makedirs(stubs, exist_ok=True)
for f, (cwd, args) in todo.items():
    names = [n.decode() for kind, n in file_includes[f]
             if kind == b'"' and n.startswith(b"moc_") and n.endswith(b".cpp")]
    for name in names:
        open(os.path.join(stubs, name), "w").close()
    if names:
        args.append("-I" + stubs)

def check(item):
    f, (cwd, args) = item
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    return f, r.returncode, r.stderr

print(f"Checking that {len(todo)} of {len(checks)} source files compile on their own"
      + (" (the others were checked as they are)" if len(todo) < len(checks) else ""), flush=True)
failed = []
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for f, code, err in pool.map(check, sorted(todo.items())):
        if code != 0:
            failed.append(f)
            sys.stderr.write(err)

# The list keeps every file that passes as it is now: the files checked
# here, and, when only some were named, what it held for the others.
if mode != "named" or os.path.exists(sums_path):
    passed = {keys[f]: f for f in checks if f not in failed}
    kept = []
    if mode == "named":
        for line in open(sums_path):
            k, _, rel = line.rstrip("\n").partition("  ")
            if os.path.join(root, rel) not in checks and os.path.exists(os.path.join(root, rel)):
                kept.append((rel, k))
    rows = sorted(kept + [(os.path.relpath(f, root), k) for k, f in passed.items()])
    tmp = sums_path + ".new"
    with open(tmp, "w") as out:
        out.writelines(f"{k}  {rel}\n" for rel, k in rows)
    os.replace(tmp, sums_path)
if failed:
    sys.stderr.write("These source files do not compile on their own (include what they use):\n")
    sys.stderr.write("".join(f"  {os.path.relpath(f, root)}\n" for f in failed))
    sys.exit(1)
print("Every source file compiles on its own.")
EOF
