#!/usr/bin/env bash
# Builds the libFuzzer programs with clang into ./build-fuzz and runs each
# for a while (default 60 s), starting from its seeds in
# tests/fixtures/fuzz/<name>. New inputs go to build-fuzz/corpus/<name>; a
# crash leaves its input in build-fuzz/findings and fails the run.
#   scripts/fuzz.sh [seconds] [name ...]
# VYX_JOBS caps the compile jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(script spec profile grd layout xlsx load admin options)
command -v clang++ >/dev/null || { echo "clang++ is not installed: apt-get install clang libclang-rt-14-dev" >&2; exit 2; }
"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
dir="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVYX_FUZZ=ON -DVYX_WERROR=OFF >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$dir" -j "${VYX_JOBS:-$(nproc)}" --target "${targets[@]}"

export ODBCSYSINI="$dir" ODBCINI=/dev/null
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp"
mkdir -p "$dir/findings"
status=0
for n in "${names[@]}"; do
  corpus="$dir/corpus/$n"
  seeds=("$root/tests/fixtures/fuzz/$n")
  [ "$n" = script ] && seeds+=("$root/tests/fixtures/batch" "$root/tests/fixtures/batch/jobs")
  [ "$n" = load ] && seeds+=("$root/tests/fixtures/fuzz/xlsx")
  [ "$n" = admin ] && seeds+=("$root/data/cfg")
  mkdir -p "$corpus"
  echo "== fuzz_$n for $seconds s"
  if ! "$dir/tests/fuzz/fuzz_$n" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix="$dir/findings/$n-" -print_final_stats=1 "$corpus" "${seeds[@]}" \
       2>"$dir/fuzz_$n.log"; then
    echo "fuzz_$n found a fault: see $dir/fuzz_$n.log and $dir/findings" >&2
    status=1
  fi
  grep -E "^#[0-9]+.*DONE|^stat::number_of_executed_units|^stat::new_units_added" "$dir/fuzz_$n.log" || true
done
exit $status
