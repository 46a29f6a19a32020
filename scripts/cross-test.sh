#!/usr/bin/env bash
# Builds the number text and estimate tests for other processors and ABIs and runs them:
#   i386    g++-i686-linux-gnu, static, under qemu-i386 (no 128-bit integer: the fallback)
#   arm64   g++-aarch64-linux-gnu, static, under qemu-aarch64 (long double is a quad there)
#   ld64    x86-64 with -mlong-double-64 (long double is a double, as with MSVC and on Apple ARM)
#   wide64  x86-64 with the portable 64x64->128 fallback forced
# Each runs every GoogleTest case and the audit against the exact model.
#   scripts/cross-test.sh [BUILD_DIR]    (default build-cross/; kept, so a rerun only rebuilds
#                                         what changed)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-cross}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Four builds run side by side, two jobs each.
jobs=${CROSS_JOBS:-2}
source_dir=$root/tests/estimate/cross

# name | cmake arguments | command that runs a program of the target
targets=(
  "i386|-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/i686-linux-gnu.cmake|qemu-i386"
  "arm64|-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/aarch64-linux-gnu.cmake|qemu-aarch64"
  "ld64|-DCMAKE_CXX_FLAGS=-mlong-double-64|"
  "wide64|-DSOBRIMEX_PORTABLE_WIDE=ON|"
)

# Each step takes one line of targets (both are called through start_each).
# shellcheck disable=SC2317
build_one() {
  local name args runner
  IFS='|' read -r name args runner <<<"$1"
  local dir=$out/$name
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    # shellcheck disable=SC2086
    cmake -S "$source_dir" -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo $args \
      >"$out/$name-configure.log" 2>&1 || { cat "$out/$name-configure.log"; return 1; }
  fi
  cmake --build "$dir" -j"$jobs" --target estimate_tests estimate_audit_driver \
    >"$out/$name-build.log" 2>&1 || { tail -n 40 "$out/$name-build.log"; return 1; }
}

# shellcheck disable=SC2317
run_one() {
  local name args runner
  IFS='|' read -r name args runner <<<"$1"
  local dir=$out/$name
  local driver=$dir/estimate_audit_driver
  if [ -n "$runner" ]; then
    driver=$dir/run_audit_driver.sh
    printf '#!/bin/sh\nexec %s %s "$@"\n' "$runner" "$dir/estimate_audit_driver" >"$driver"
    chmod +x "$driver"
  fi
  # shellcheck disable=SC2086
  $runner "$dir/estimate_tests" --gtest_brief=1 >"$out/$name-tests.log" 2>&1 \
    || { tail -n 60 "$out/$name-tests.log"; echo "$name: tests FAILED"; return 1; }
  python3 "$root/tests/estimate/exact_model.py" audit "$driver" --seed 1 --scale 0.5 \
    >"$out/$name-audit.log" 2>&1 \
    || { tail -n 40 "$out/$name-audit.log"; echo "$name: audit FAILED"; return 1; }
  echo "$name: $(grep -Eo '[0-9]+ tests? from [0-9]+ test suites? ran' "$out/$name-tests.log" | tail -n 1), all passed; audit passed"
}

# start_each STEP: STEP for every target side by side; their PIDs in pids, in target order.
start_each() {
  local t
  pids=()
  for t in "${targets[@]}"; do
    "$1" "$t" &
    pids+=($!)
  done
}

status=0
start_each build_one
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    name=${targets[$i]%%|*}
    echo "$name: build FAILED (log: $out/$name-build.log)"
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1

start_each run_one
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
