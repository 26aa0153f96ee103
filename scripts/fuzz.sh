#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of fuzz/ with clang.
#
#   scripts/fuzz.sh build                 build every target
#   scripts/fuzz.sh <target> [seconds]    replay fuzz/regressions/<target>, then
#                                         fuzz for the given time (default 60)
#   scripts/fuzz.sh list                  the target names
#
# Builds into $FUZZ_BUILD_DIR (default build/fuzz). Inputs found while fuzzing
# and crash inputs stay there (corpus/<target>, artifacts/<target>); the seeds
# in fuzz/corpus are only read.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
targets=(cell_text string_cut settings_file page_cutter workbook xlsx_parts question_file)

build_all() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" >/dev/null
  fi
  cmake --build "$build" --parallel "${FUZZ_JOBS:-$(nproc)}"
}

case "${1:-}" in
  build) build_all; exit 0 ;;
  list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  "" | -h | --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac

target="$1"
seconds="${2:-60}"
if [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "unknown target '$target'; one of: ${targets[*]}" >&2
  exit 2
fi
program="$build/fuzz_$target"
[ -x "$program" ] || build_all

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
# Library faults that are not ours (see the files).
export ASAN_OPTIONS="${ASAN_OPTIONS:-allocator_may_return_null=1:suppressions=$root/fuzz/asan.supp}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$artifacts/" -print_final_stats=1)

# The seeds and the kept regression inputs, each once, in full.
replay=("$root/fuzz/corpus/$target"/*)
regressions="$root/fuzz/regressions/$target"
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
  replay+=("$regressions"/*)
fi
echo "== $target: replaying ${#replay[@]} seed and regression inputs"
"$program" "${options[@]}" "${replay[@]}"

dict="$root/fuzz/dict/$target.dict"
[ -f "$dict" ] && options+=(-dict="$dict")
echo "== $target: fuzzing for $seconds s"
"$program" "${options[@]}" -max_total_time="$seconds" "$corpus" "$root/fuzz/corpus/$target"
