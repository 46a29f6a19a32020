#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The names of the program's code by the house table (CONTRIBUTING.md, "Names"): clang-tidy's
# naming check, as .clang-tidy at the top of the tree sets it, on every source file of the
# program that the build compiles (not the tests, benchmarks or fuzzers), and on the
# program's headers they include.
#   names.sh SOURCE_DIR BUILD_DIR [JOBS]
set -euo pipefail
source_dir=$1
build_dir=$2
jobs=${3:-$(nproc)}
if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is missing: scripts/install-deps.sh installs it" >&2
  exit 1
fi
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "no compile_commands.json in $build_dir" >&2
  exit 1
fi
mapfile -t files < <(python3 - "$source_dir" "$build_dir/compile_commands.json" <<'PY'
import json, os, sys
top = os.path.realpath(sys.argv[1])
folders = ("estimate", "desktop", "app", "window_base", "record_window", "record_sheet", "about_window", "shell", "assets")
seen = set()
for entry in json.load(open(sys.argv[2])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, top)
    if relative.split(os.sep)[0] in folders and path not in seen:
        seen.add(path)
        print(path)
PY
)
if [ "${#files[@]}" -eq 0 ]; then
  echo "no source file of the program in $build_dir/compile_commands.json" >&2
  exit 1
fi
echo "clang-tidy's naming check on ${#files[@]} files, $jobs at a time"
# Each file on its own, so that one failure names its file; the messages go out as they come.
printf '%s\0' "${files[@]}" |
  xargs -0 -n1 -P "$jobs" clang-tidy -p "$build_dir" --quiet --config-file="$source_dir/.clang-tidy" 2>&1 |
  { grep -vE '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' || true; }
echo "every name of the program follows the house table"
