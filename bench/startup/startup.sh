#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the record window against three yardsticks, on a private X server, in one
# run, taking the programs in turn:
#   - the stock form: the record window's content built from stock Qt widgets, with a
#     second window built hidden and the first result written on showing (the target is
#     measured against it);
#   - the bare window: a frameless 792 x 566 Qt Widgets window, nothing else;
#   - the labelled window: the same with one caption, to show what the first line of text
#     costs any window here.
#
#   cmake --build BUILD --target sobrimex bench_stock_form bench_bare_window bench_label_window bench_startup_probe
#   bench/startup/startup.sh BUILD [RUNS] [RESULTS.md]
#
# Time: from exec to the window mapped and ready. The record window is ready when the
# visible part of the blood alcohol field (FlatEdit3) holds text on its yellow (the
# estimate has run), and the stock form when the same spot of its blood alcohol field does;
# the bare window when it has been painted; the labelled window when its caption shows
# on the white. Memory: peak resident size (VmHWM) half a second after
# ready, just before the program is ended. Each program is started once first without
# being counted (file cache).
set -uo pipefail

build=$(cd "${1:?usage: startup.sh BUILD [RUNS] [RESULTS.md]}" && pwd)
runs=${2:-15}
here=$(cd "$(dirname "$0")" && pwd)
results=${3:-$here/RESULTS.md}
program=$build/shell/sobrimex
bare=$build/bench/startup/bench_bare_window
label=$build/bench/startup/bench_label_window
stock=$build/bench/startup/bench_stock_form
probe=$build/bench/startup/bench_startup_probe
for f in "$program" "$stock" "$bare" "$label" "$probe"; do
  [ -x "$f" ] || {
    echo "missing $f: build the targets sobrimex bench_stock_form bench_bare_window bench_label_window bench_startup_probe" >&2
    exit 1
  }
done
# A private X server of its own: the run starts itself again under the tests' server starter.
if [ -z "${SOBRIMEX_STARTUP_ON_PRIVATE_X:-}" ]; then
  SOBRIMEX_STARTUP_ON_PRIVATE_X=1 exec python3 "$here/../../tests/support/with_servers.py" --xvfb -- \
    bash "$0" "$build" "$runs" "$results"
fi

work=$(mktemp -d /tmp/sobrimex-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
run_env=(env -u QT_QPA_PLATFORM -u SESSION_MANAGER HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
  LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 LANGUAGE=fr DISPLAY="$DISPLAY")

# FlatEdit3's visible text area: inside its frame, left of Panel1, at their places in the
# record window's layout rows.
row_box() { # NAME: "left top width height" of its row
  sed -n "s/.*{\.name = \"$1\", [^}]*\.box = {\([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)}.*/\1 \2 \3 \4/p" \
    "$here/../../record_window/layout.h"
}
read -r field_left field_top _ _ < <(row_box FlatEdit3)
read -r panel_left _ _ _ < <(row_box Panel1)
record_probe=(--size 792x566 --region "$((field_left + 3)),$((field_top + 3)),$((panel_left - field_left - 3)),14"
  --text-on "255,255,128")
bare_probe=(--size 792x566 --region "388,275,16,16" --painted)
# The caption "Poids (kg)" at 10,10.
label_probe=(--size 792x566 --region "10,10,60,16" --text-on "255,255,255")

measure() { # LABEL PROBE-OPTIONS... -- PROGRAM
  local label=$1
  shift
  local line
  line=$("${run_env[@]}" "$probe" "$@" 2>>"$work/probe.log") || {
    echo "start of $label failed: $line" >&2
    return 1
  }
  echo "$label $line"
}

: >"$work/samples"
measure warmup "${record_probe[@]}" -- "$program" >/dev/null || exit 1
measure warmup "${record_probe[@]}" -- "$stock" >/dev/null || exit 1
measure warmup "${bare_probe[@]}" -- "$bare" >/dev/null || exit 1
measure warmup "${label_probe[@]}" -- "$label" >/dev/null || exit 1
one() { # record | stock | bare | label
  case $1 in
    record) measure record "${record_probe[@]}" -- "$program" ;;
    stock) measure stock "${record_probe[@]}" -- "$stock" ;;
    bare) measure bare "${bare_probe[@]}" -- "$bare" ;;
    label) measure label "${label_probe[@]}" -- "$label" ;;
  esac >>"$work/samples"
}
# Each run starts with another program, so none is always first or last.
order=(record stock bare label)
for i in $(seq 1 "$runs"); do
  for k in 0 1 2 3; do
    one "${order[$(((i + k) % 4))]}" || exit 1
  done
done

# Medians of each column, per program.
median() { # LABEL FIELD
  grep "^$1 " "$work/samples" | sed -n "s/.* $2=\([0-9.]*\).*/\1/p" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" 'BEGIN { print (r <= 1.0) ? "met" : "not met" }'; }

for who in record stock bare label; do
  for what in mapped ready cpu hwm; do
    field=${what}_ms
    [ "$what" = hwm ] && field=hwm_kb
    printf -v "${who}_${what}" '%s' "$(median "$who" "$field")"
  done
done
row() { # CAPTION WHAT [target]: a target row shows whether the record window meets it
  local r=record_$2 s=stock_$2 b=bare_$2 l=label_$2
  local to_stock met=""
  to_stock=$(ratio "${!r}" "${!s}")
  [ "${3:-}" = target ] && met=$(verdict "$to_stock")
  echo "| $1 | ${!r} | ${!s} | $to_stock | $met | ${!b} | $(ratio "${!r}" "${!b}") | $(ratio "${!s}" "${!b}") | ${!l} | $(ratio "${!l}" "${!b}") |"
}

{
  echo "# Start-up of the record window"
  echo
  echo "Measured by \`bench/startup/startup.sh\` on $(date -u +%Y-%m-%d), $runs runs of each program,"
  echo "in turn, on Xvfb 1280x1024x24 without a window manager; $(nproc) CPUs,"
  echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; build type $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")."
  echo
  echo "- Record window (\`sobrimex\`): ready when the visible part of the blood alcohol field shows"
  echo "  the estimate's text, so the window is mapped, painted and the first Calculate has run."
  echo "- Stock form (\`bench_stock_form\`): the same content from stock Qt widgets (QLabel,"
  echo "  QLineEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QComboBox, QToolButton), the same"
  echo "  gradient, pictures and fonts, a second window built hidden; ready when the same spot"
  echo "  of its blood alcohol field shows the first result."
  echo "- Bare window (\`bench_bare_window\`): a frameless 792 x 566 QWidget, ready when painted."
  echo "- Labelled window (\`bench_label_window\`): the bare window with one 11 px caption,"
  echo "  ready when the caption shows."
  echo "- Time from exec; the main thread's time on a processor until ready (schedstat), which"
  echo "  other work on the machine disturbs less; peak resident size (VmHWM) half a second after ready."
  echo
  echo "| Median | record window | stock form | record / stock | target <= 1.0 | bare window | record / bare | stock / bare | labelled window | labelled / bare |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  row "mapped (ms)" mapped
  row "ready (ms)" ready target
  row "main thread on a processor until ready (ms)" cpu
  row "peak RSS (kB)" hwm target
  echo
  echo "Samples:"
  echo
  echo '```'
  cat "$work/samples"
  echo '```'
} >"$results"
cat "$results"
