#!/bin/sh
# Builds the fuzzers with clang++ straight from the sources (no Qt, no CMake) and runs them
# for a bounded time on copies of the committed corpora: the number texts for two thirds of
# the time, the extended arithmetic against the x87 unit for the rest.
#   fuzz/run.sh BUILD_DIR [SECONDS]    (default 60 s in all)
# Exits non-zero when a build fails or a fuzzer finds a crash or a broken check; the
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

flags="-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
  -fno-sanitize-recover=undefined -ffp-contract=off -Wall -Wextra -Wconversion -Wshadow"
# shellcheck disable=SC2086
${FUZZ_CXX:-clang++} $flags -I"$root" "$here/fuzz_number_text.cpp" "$root/estimate/number_text.cpp" \
  "$root/estimate/extended.cpp" -o "$build/fuzz_number_text"
# shellcheck disable=SC2086
${FUZZ_CXX:-clang++} $flags -I"$root" "$here/fuzz_extended.cpp" "$root/estimate/extended.cpp" \
  -o "$build/fuzz_extended"

texts_seconds=$((seconds * 2 / 3))
[ "$texts_seconds" -lt 1 ] && texts_seconds=1
arithmetic_seconds=$((seconds - texts_seconds))
[ "$arithmetic_seconds" -lt 1 ] && arithmetic_seconds=1

# run NAME CORPUS SECONDS: the progress lines go to a log; the outcome and figures are printed.
run() {
  rm -rf "$build/$2"
  cp -R "$here/$2" "$build/$2"
  if (cd "$build" && "./$1" -max_total_time="$3" -timeout=10 -max_len=8192 -print_final_stats=1 \
    "$2" >"$build/$1.log" 2>&1); then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/$1.log" || true
    echo "$1: no crash and no broken check in $3 s (log: $build/$1.log)"
  else
    tail -n 60 "$build/$1.log"
    echo "$1: FAILED (log: $build/$1.log)"
    return 1
  fi
}

status=0
run fuzz_number_text corpus "$texts_seconds" || status=1
run fuzz_extended corpus_extended "$arithmetic_seconds" || status=1
exit "$status"
