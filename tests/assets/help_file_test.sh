#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The help file is a function of its sources alone: compiled through the build's runner
# in folders of other names and depths, by another user, with another umask and another
# environment, it is the same bytes; and the topics its context numbers open are named as
# they are inside the file ("/calcul.html"), not by the folder it was compiled in.
#
#   tests/assets/help_file_test.sh RUNNER CHMCMD HELP_SOURCES
set -uo pipefail
runner=${1:?usage: help_file_test.sh RUNNER CHMCMD HELP_SOURCES}
chmcmd=${2:?usage: help_file_test.sh RUNNER CHMCMD HELP_SOURCES}
sources=${3:?usage: help_file_test.sh RUNNER CHMCMD HELP_SOURCES}

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
work=$(mktemp -d /tmp/sobrimex-help-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# Another user when the test may take one: the build of a package runs as nobody in
# particular, in a folder of a random name.
other=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# build: name, umask, command prefix...
builds=(
  "one          0022"
  "build/sobrimex-Xq3vT9/obj-x86_64-linux-gnu/assets/help 0002 other"
)
for entry in "${builds[@]}"; do
  read -r folder mask who <<<"$entry"
  dir="$work/$folder"
  mkdir -p "$dir" && cp "$sources"/* "$dir/"
  prefix=()
  if [ "${who:-}" == "other" ] && [ ${#other[@]} -gt 0 ]; then
    chown -R 65534:65534 "$work/${folder%%/*}"
    prefix=("${other[@]}")
  fi
  (cd "$dir" && umask "$mask" &&
    "${prefix[@]}" env -i PATH=/usr/bin:/bin HOME=/nonexistent "BUILD_FOLDER=$dir" SOURCE_DATE_EPOCH=1798761600 \
      "$runner" "$chmcmd" --verbosity 0 sobrimex.hhp) >"$work/$mask.log" 2>&1 ||
    { cat "$work/$mask.log"; fail "compiling in $folder"; }
  if grep -q sobrimex_reproducible_run "$work/$mask.log"; then
    fail "the runner could not do its work in $folder: $(grep sobrimex_reproducible_run "$work/$mask.log")"
  fi
done
first="$work/one/sobrimex.chm"
second="$work/${builds[1]%% *}/sobrimex.chm"
if cmp -s "$first" "$second"; then
  echo "ok   the help file is the same bytes from both folders"
else
  fail "the help file differs between the folders: $(cmp "$first" "$second" 2>&1)"
fi

# The table of strings the context numbers point into, read back with the CHM library
# the help viewer uses (where there is none, as in a package's build root, this part
# cannot be checked).
if ! command -v python3 >/dev/null || ! python3 -c 'import ctypes; ctypes.CDLL("libchm.so.1")' 2>/dev/null; then
  echo "skip the context topics: no python3 with the CHM library (package libchm1) here"
  [ "$failures" -eq 0 ] && { echo "all checks passed"; exit 0; }
  echo "$failures check(s) failed"
  exit 1
fi
names=$(python3 - "$first" <<'PYTHON'
import ctypes, sys
lib = ctypes.CDLL("libchm.so.1")
class Unit(ctypes.Structure):
    _fields_ = [("start", ctypes.c_uint64), ("length", ctypes.c_uint64), ("space", ctypes.c_int),
                ("flags", ctypes.c_int), ("path", ctypes.c_char * 513)]
lib.chm_open.restype = ctypes.c_void_p
lib.chm_open.argtypes = [ctypes.c_char_p]
lib.chm_resolve_object.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(Unit)]
lib.chm_retrieve_object.argtypes = [ctypes.c_void_p, ctypes.POINTER(Unit), ctypes.c_void_p, ctypes.c_uint64, ctypes.c_int64]
lib.chm_retrieve_object.restype = ctypes.c_int64
handle = lib.chm_open(sys.argv[1].encode())
unit = Unit()
if not handle or lib.chm_resolve_object(handle, b"/#STRINGS", ctypes.byref(unit)) != 0:
    sys.exit("no #STRINGS in the help file")
data = ctypes.create_string_buffer(unit.length)
got = lib.chm_retrieve_object(handle, ctypes.byref(unit), data, 0, unit.length)
for text in data.raw[:got].split(b"\0"):
    if text.endswith(b".html"):
        print(text.decode())
PYTHON
)
# Each is one of the project's topics under the file's root (the compiler leaves out
# context number 0, the default topic's).
allowed=$(sed -n '/^\[ALIAS\]/,/^\[/s/^IDH_[A-Z_]*=\(.*\)$/\/\1/p' "$sources/sobrimex.hhp")
[ -n "$names" ] || fail "no context topic in the help file"
while IFS= read -r name; do
  [ -n "$name" ] || continue
  if grep -qxF -- "$name" <<<"$allowed"; then
    echo "ok   context topic '$name' is named as inside the file"
  else
    fail "context topic '$name' is not one of the file's topics (they are: $(paste -sd' ' <<<"$allowed"))"
  fi
done <<<"$names"

[ "$failures" -eq 0 ] && { echo "all checks passed"; exit 0; }
echo "$failures check(s) failed"
exit 1
