#!/usr/bin/env bash
# Builds photred's fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   fuzz/run.sh [SECONDS]      SECONDS per target, default 60
#
# Environment: PHOTRED_FUZZ_BUILD (build folder, default build-fuzz),
# PHOTRED_FUZZ_JOBS (parallel fuzzing processes per target, default 1).
# Each target starts from its committed seed corpus (fuzz/corpus/TARGET) and
# keeps what it finds in BUILD/corpus/TARGET; an input that breaks a target is
# written to BUILD/artifacts/ and the script fails with the target's report.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PHOTRED_FUZZ_BUILD:-$root/build-fuzz}
case "$build" in /*) ;; *) build=$root/$build ;; esac
jobs=${PHOTRED_FUZZ_JOBS:-1}

# clang and its libFuzzer runtime, from the machine's packages.
runtime_present() {
  local dir
  dir=$(clang++ -print-resource-dir 2>/dev/null) && ls "$dir"/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1
}
if ! command -v clang++ >/dev/null 2>&1 || ! runtime_present; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang
    runtime_present || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
      "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
  else
    echo "fuzz/run.sh: clang++ with libFuzzer is needed" >&2
    exit 1
  fi
fi

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)"

# Longest input per target: the reader is given room for the bundled night
# (46,080 bytes, six 8 KB blocks); the whole run a night of a few hundred
# records and its answers.
declare -A max_len=([obs_fuzz]=50000 [run_fuzz]=12000)
mkdir -p "$build/artifacts"
rm -f "$build"/fuzz-*.log
for target in obs_fuzz run_fuzz; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  # The private working directory is current while an input runs, so every
  # path given to libFuzzer is absolute.
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  log=$build/$target.log
  status=0
  touch "$build/artifacts/.start"
  (cd "$build" && "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -print_final_stats=1 "${parallel[@]}" \
    -artifact_prefix="$build/artifacts/$target-" \
    "$corpus" "$root/fuzz/corpus/$target") >"$log" 2>&1 || status=$?
  # With several jobs each process logs to BUILD/fuzz-N.log; a finding
  # shows in any case as a new file in the artifacts folder.
  found=$(find "$build/artifacts" -name "$target-*" -newer "$build/artifacts/.start" | head -n 1)
  if [ -n "$found" ] && [ "$status" -eq 0 ]; then status=1; fi
  if [ "$status" -ne 0 ]; then
    tail -n 150 "$log" >&2
    [ "$jobs" -gt 1 ] && tail -n 60 "$build"/fuzz-*.log >&2
    echo "fuzz/run.sh: $target failed (status $status); the input: ${found:-see $build/artifacts/}" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
done
echo "fuzz/run.sh: both targets ran ${seconds}s each without a finding"
