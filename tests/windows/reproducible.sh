#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build is reproducible: built a second time from the same sources, in another
# folder, with another umask, at another time, the program, its help file, the installer
# and the MSI package are the same bytes as the first build's.
#   tests/windows/reproducible.sh FIRST_OUT SECOND_OUT
# FIRST_OUT holds the first build (packaging/windows/build-installer.sh); the second (the
# program alone, no test programs) goes to SECOND_OUT.
# Exit code: 0 when every file is the same, 1 otherwise.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
first=$(realpath -m "${1:?usage: reproducible.sh FIRST_OUT SECOND_OUT}")
second=$(realpath -m "${2:?usage: reproducible.sh FIRST_OUT SECOND_OUT}")
rm -rf "$second"
(umask 0002 && SOBRIMEX_WINDOWS_TESTS=OFF bash "$root/packaging/windows/build-installer.sh" "$second" >/dev/null) ||
  { echo "FAIL the second Windows build"; exit 1; }
bash "$root/tests/support/same_bytes.sh" "$first" "$second" \
  stage/SOBRIMEX/sobrimex.exe stage/SOBRIMEX/sobrimex.chm sobrimex-2.2-installation.exe sobrimex-2.2.msi
