#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the private wine prefix the Windows tests run in, once: WINEPREFIX=FOLDER.
#   tests/windows/wine-prefix.sh FOLDER
# Its home folder is FOLDER.home. No Mono or Gecko installer is offered (they are not
# used); the prefix is ready when wineserver has finished with it.
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh FOLDER}
# shellcheck source=tests/windows/wine-env.sh
source "$(dirname "$0")/wine-env.sh"
wine_private_env "$prefix" "$prefix.home"
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  # No display is needed to make a prefix.
  env -u DISPLAY wineboot --init </dev/null >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
fi
wineserver -w
[ -f "$prefix/system.reg" ] || { echo "wine made no prefix in $prefix" >&2; exit 1; }
