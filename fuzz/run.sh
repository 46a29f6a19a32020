#!/bin/sh
# Builds the number text fuzzer with clang++ straight from the sources (no Qt, no CMake)
# and runs it for a bounded time on a copy of the committed corpus.
#   fuzz/run.sh BUILD_DIR [SECONDS]    (default 60 s)
# Exits non-zero when the build fails or the fuzzer finds a crash or a broken check; the
# crashing input is left in BUILD_DIR.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$1
seconds=${2:-60}
mkdir -p "$build"
build=$(cd "$build" && pwd)

${FUZZ_CXX:-clang++} -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -ffp-contract=off \
  -Wall -Wextra -Wconversion -Wshadow \
  -I"$root" "$here/fuzz_number_text.cpp" "$root/estimate/number_text.cpp" "$root/estimate/extended.cpp" \
  -o "$build/fuzz_number_text"

rm -rf "$build/corpus"
cp -R "$here/corpus" "$build/corpus"
cd "$build"
# The fuzzer's progress lines go to a log; the run's outcome and figures are printed.
if ./fuzz_number_text -max_total_time="$seconds" -timeout=10 -max_len=8192 \
  -print_final_stats=1 corpus >"$build/fuzz.log" 2>&1; then
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz.log" || true
  echo "fuzzing: no crash and no broken check in $seconds s (log: $build/fuzz.log)"
else
  tail -n 60 "$build/fuzz.log"
  echo "fuzzing: FAILED (log: $build/fuzz.log)"
  exit 1
fi
