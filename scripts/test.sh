#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The test command: every test stage (scripts/test-stages.sh) in a clean Debian 12 root,
# and beside it, in clean Debian 13 roots, the native workflow and then the Debian 13
# package stage (scripts/test-package.sh); each root is made from the package list of
# scripts/install-deps.sh (scripts/clean-root.sh), so that nothing installed by hand on
# this machine decides a result. The machine itself needs only what makes and enters
# roots.
# SOBRIMEX_ARM64=1: also the ARM64 stage (tests/arm64/run.sh) after the Debian 12 stages,
# for Debian 12 and then Debian 13, each in a root of its release with the arm64
# architecture added: the whole program cross-built, its tests and one session under
# qemu-aarch64, the release's arm64 package built, and installed and tried in an arm64
# root of the release.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
host_tools=(mmdebstrap util-linux)
missing=()
for p in "${host_tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  { $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null; } || { echo "install failed"; exit 1; }
fi

in_root() {
  $SUDO env ${SOBRIMEX_CACHE:+SOBRIMEX_CACHE=$SOBRIMEX_CACHE} ${FUZZ_SECONDS:+FUZZ_SECONDS=$FUZZ_SECONDS} \
    bash scripts/clean-root.sh "$@"
}
logs=$root/build-logs
mkdir -p "$logs"

# The package stages' build roots, made ahead while the first stages build: making one is
# mostly waiting for the archive. The stages wait for them, or make them if this failed.
roots_ahead=()
for suite in bookworm trixie; do
  $SUDO env ${SOBRIMEX_CACHE:+SOBRIMEX_CACHE=$SOBRIMEX_CACHE} bash scripts/debian-root.sh "$suite" \
    >"$logs/build-root-$suite.log" 2>&1 &
  roots_ahead+=($!)
done

# Debian 13 beside Debian 12: the program and every test of its native workflow, built
# against that release's Qt in its own clean root, then the Debian 13 package built, and
# installed and tried in another clean root, while the Debian 12 stages run. Its exit code
# says which failed: 1 the workflow, 2 the package stage, 3 both.
debian13_job() {
  local workflow package
  in_root trixie cmake --workflow --preset debian13 >"$logs/debian13.log" 2>&1
  workflow=$?
  in_root trixie bash scripts/test-package.sh trixie >"$logs/debian13-package.log" 2>&1
  package=$?
  return $(((workflow != 0) + 2 * (package != 0)))
}
debian13_job &
debian13=$!

status=0
in_root bookworm bash scripts/test-stages.sh || status=1

if [ "${SOBRIMEX_ARM64:-0}" = 1 ]; then
  for release in bookworm:12 trixie:13; do
    echo
    echo "=== the program, its tests and its package on ARM64 under qemu-aarch64 (clean Debian ${release#*:} root with arm64)"
    started=$(date +%s)
    in_root "${release%:*}-arm64" bash tests/arm64/run.sh || status=1
    echo "ARM64 stage, Debian ${release#*:}: $(($(date +%s) - started)) s"
  done
fi

echo
echo "=== the program and its tests on Debian 13 (clean Debian 13 root, build-debian13/)"
wait "$debian13"
debian13_status=$?
if [ $((debian13_status & 1)) -eq 0 ]; then
  sed -n '/tests passed/,$p' "$logs/debian13.log"
else
  if grep -q 'tests passed' "$logs/debian13.log"; then
    sed -n '/The following tests FAILED/,$p; /tests passed/p' "$logs/debian13.log"
  else
    tail -n 80 "$logs/debian13.log"
  fi
  echo "debian13: FAILED (log: $logs/debian13.log)"
  status=1
fi
echo
echo "=== the Debian 13 package (clean Debian 13 roots, build-deb13/)"
# The pieces' times, pytest's summary and the autopkgtest's result; the log's end when
# it failed.
if [ $((debian13_status & 2)) -eq 0 ]; then
  grep -E '^(--- |[0-9]+ passed|installed-program )' "$logs/debian13-package.log"
else
  tail -n 80 "$logs/debian13-package.log"
  echo "debian13 package: FAILED (log: $logs/debian13-package.log)"
  status=1
fi
wait "${roots_ahead[@]}" 2>/dev/null
echo
if [ "$status" -eq 0 ]; then echo "Every stage passed, on Debian 12 and Debian 13."; else echo "Some stage failed."; fi
exit "$status"
