#!/usr/bin/env bash
# Configures and builds Vyxbench.
#   scripts/build.sh         the release build in ./build: the program (with
#                            its window module) and its cancel component
#                            only, what scripts/run.sh starts, compiled by
#                            the counts of a training run (see below)
#   scripts/build.sh test    the build in ./build-test that the tests run on,
#                            instrumented with AddressSanitizer and
#                            UndefinedBehaviorSanitizer
# Warnings are errors unless VYX_WERROR=OFF (scripts/run.sh sets it, so a
# user's newer compiler cannot stop the program from building).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Cache hits across clones in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
targets=()
# Both builds compile in unity batches: most of a compile is parsing the
# same Qt, standard library and GoogleTest headers, and compiling several
# files at a time parses them once per batch (the release program builds
# in well under half the time). The release build takes sixteen files a
# batch, a quarter less time on two cores than eight; the test build, whose
# batches start from precompiled headers, keeps CMake's eight. A tree
# configured with cmake directly, as developers' own trees are, builds file
# by file; scripts/check-includes.sh checks that every file compiles so (CI
# runs it), and no two files of a folder may give file-local names of the
# same spelling to different things.
case "${1:-}" in
  test)
    dir="$root/build-test"
    # clang compiles the unoptimised, instrumented code in about 60% of
    # GCC's time, and its objects are a third smaller to link: the test
    # build is most of a CI run. The release program stays with GCC.
    opts=(-DCMAKE_BUILD_TYPE=Debug -DVYX_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  "")
    dir="$root/build"
    opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
    targets=(--target vyx vyxcancel) ;;
  *) echo "usage: scripts/build.sh [test]" >&2; exit 2 ;;
esac
# A tree configured with another compiler (the test tree was built with
# GCC before) is configured afresh: CMake would drop its cache itself on
# the compiler's change and with it every option above, leaving a tree
# without the sanitizers.
if [ "${1:-}" = test ] && [ -f "$dir/CMakeCache.txt" ] &&
  ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
configure() {
  cmake -S "$root" -B "$1" -G Ninja "${@:2}" \
    -DVYX_WERROR="${VYX_WERROR:-ON}" -DVYX_BUILD_BENCH="${VYX_BUILD_BENCH:-OFF}" >/dev/null
}
# VYX_JOBS sets the job count where others share the machine.
jobs=${VYX_JOBS:-$(nproc)}
# The release program is compiled by the counts of a training run
# (profile-guided optimisation): ./build-profile, configured alike, builds
# a program that counts how often each branch of ours runs, which
# scripts/profile-train.sh runs through typical batch jobs on SQLite; the
# release tree then compiles by those counts, so the steps a script runs
# for each of its statements lie in straight runs of code with their error
# paths moved aside (a script of many small statements runs about a
# quarter faster). The training runs again whenever the counting program
# was linked anew, its old counts removed first, and the release tree is
# then compiled anew by the new counts. A training run that fails
# leaves the program compiled without counts, with a warning.
# VYX_PROFILE_BUILD=0 builds ./build alone, without counts.
if [ -z "${1:-}" ] && [ "${VYX_PROFILE_BUILD:-1}" != 0 ]; then
  counting="$root/build-profile"
  counts="$counting/counts"
  configure "$counting" "${opts[@]}" -DVYX_PROFILE=generate -DVYX_PROFILE_DIR="$counts"
  cmake --build "$counting" -j "$jobs" --target vyx
  if [ ! -f "$counts/trained" ] || [ "$counting/src/app/vyx" -nt "$counts/trained" ]; then
    rm -rf "$counts"
    if "$root/scripts/profile-train.sh" "$counting/src/app/vyx"; then
      touch "$counts/trained"
    fi
    retrained=1
  fi
  if [ -f "$counts/trained" ]; then
    opts+=(-DVYX_PROFILE=use -DVYX_PROFILE_DIR="$counts")
  else
    echo "build: the training run failed; the release program is compiled without its counts" >&2
    opts+=(-DVYX_PROFILE=)
  fi
elif [ -z "${1:-}" ]; then
  opts+=(-DVYX_PROFILE=)
fi
configure "$dir" "${opts[@]}"
# Objects compiled by older counts (or by none: the test build brings this
# tree up to date by cmake alone) are compiled again by the new ones; ninja
# does not see the counts as inputs.
if [ -n "${retrained:-}" ]; then
  cmake --build "$dir" --target clean >/dev/null
fi
cmake --build "$dir" -j "$jobs" "${targets[@]}"
