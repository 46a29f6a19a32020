#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers (CMake's fuzzing preset: clang, the number texts and the arithmetic
# alone) in build-fuzz/ and runs them for a bounded time on copies of the committed
# corpora, as CTest tests: the number texts for two thirds of the time, the extended
# arithmetic against the x87 unit for the rest.
#   fuzz/run.sh [SECONDS]    (default 60 s in all)
# Exits non-zero when a build fails or a fuzzer finds a crash or a broken check; the
# crashing input is left in build-fuzz/fuzz/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
FUZZ_SECONDS=${1:-60} exec cmake --workflow --preset fuzzing
