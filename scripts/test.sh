#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The test command: every test stage (scripts/test-stages.sh) in a clean Debian 12 root
# made from the package list of scripts/install-deps.sh (scripts/clean-root.sh), so that
# nothing installed by hand on this machine decides a result. The machine itself needs
# only what makes and enters roots.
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

$SUDO env ${SOBRIMEX_CACHE:+SOBRIMEX_CACHE=$SOBRIMEX_CACHE} ${FUZZ_SECONDS:+FUZZ_SECONDS=$FUZZ_SECONDS} \
  bash scripts/clean-root.sh bookworm bash scripts/test-stages.sh
