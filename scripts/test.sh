#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test: the normal build, the
# sanitizer build, a bounded fuzzing run of the number texts, and last the Debian package
# installed, tried and purged.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

bash scripts/install-deps.sh || { echo "install failed"; exit 1; }

status=0
step() { echo; echo "=== $*"; }

step "build"
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >build-configure.log 2>&1 \
  || { cat build-configure.log; exit 1; }
cmake --build build -j"$jobs" >build/build.log 2>&1 || { tail -n 80 build/build.log; exit 1; }

step "print server"
mkdir -p build/cups
bash scripts/cups-start.sh "$root/build/cups" || echo "print server could not start: its tests will be skipped"
trap 'bash "$root/scripts/cups-stop.sh" "$root/build/cups" >/dev/null 2>&1' EXIT

step "tests"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1

step "sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DSOBRIMEX_SANITIZE=ON -DSOBRIMEX_BENCH=OFF \
  >build-asan-configure.log 2>&1 || { cat build-asan-configure.log; exit 1; }
cmake --build build-asan -j"$jobs" >build-asan/build.log 2>&1 || { tail -n 80 build-asan/build.log; exit 1; }
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE 'xvfb|bench' || status=1

step "number texts and estimate on i386, ARM64 and 53-bit long double (qemu-user)"
bash scripts/cross-test.sh "$root/build-cross" || status=1

step "Windows build (mingw-w64), its installer and its tests under wine"
bash tests/windows/run.sh "$root/build-windows" || status=1

step "fuzzing the number texts"
if [ -x fuzz/run.sh ] || [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh "$root/build-fuzz" "${FUZZ_SECONDS:-60}" || status=1
fi

# Last, so that a system install never hides a fault of the build tree.
step "Debian package: build, apt-get install, the installed program, apt-get purge"
if deb=$(bash packaging/debian/build-deb.sh "$root/build-deb" | tail -n 1); then
  bash tests/packaging/deb_install.sh "$deb" || status=1
else
  status=1
fi

echo
if [ "$status" -eq 0 ]; then echo "All test stages passed."; else echo "Some test stage failed."; fi
exit "$status"
