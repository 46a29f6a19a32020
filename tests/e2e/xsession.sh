# shellcheck shell=bash
# Drives the real SOBRIMEX program on a private X server with xdotool, screenshots and the
# X clipboard only: no hook inside the program. Sourced by the end-to-end run and by the
# start-up and random-session benchmarks.
#
# Positions are window-relative, in the record window's 96-dpi pixels.
#
# The caller sets XS_TMP (a private scratch folder) and traps EXIT to xs_cleanup.

XS_RECORD_WIDTH=792
XS_RECORD_HEIGHT=566
XS_SCREEN_WIDTH=1280
XS_SCREEN_HEIGHT=1024
XS_TITLE="SOBRIMEX 2.2"

# Centres of the fields, where a click lands inside the text area (left of any spin
# buttons). FlatEdit3 is mostly under Panel1: only its left 31 pixels are the field.
declare -A XS_FIELD_X=(
  [Edit3]=280 [Edit4]=280 [MaskEdit1]=280 [MaskEdit2]=280 [FlatComboBox1]=280
  [FlatSpinEditInteger1]=280 [Edit5]=280 [FlatComboBox2]=280 [EditFloat]=280 [Edit1]=280
  [FlatEdit4]=280 [FlatEdit]=280 [Edit12]=280 [FlatEdit3]=262)
declare -A XS_FIELD_Y=(
  [Edit3]=127 [Edit4]=151 [MaskEdit1]=175 [MaskEdit2]=199 [FlatComboBox1]=223
  [FlatSpinEditInteger1]=248 [Edit5]=272 [FlatComboBox2]=304 [EditFloat]=329 [Edit1]=354
  [FlatEdit4]=378 [FlatEdit]=402 [Edit12]=426 [FlatEdit3]=450)
# The picture buttons: the middle of each 48 x 25 picture at x = 716.
declare -A XS_PICTURE_Y=([Nouveau]=28 [Calculer]=76 [Imprimer]=124 [Apropos]=172 [Aide]=220 [Quitter]=268)
XS_PICTURE_X=740
# A spot of bare gradient, left of every caption.
XS_BACKGROUND_X=20
XS_BACKGROUND_Y=300

XS_XVFB_PID=""
XS_PID=""
XS_WID=""
XS_FAILURES=0
XS_CLIP_SERIAL=0

xs_log() { printf '[%s] %s\n' "$(date +%T.%3N)" "$*" >&2; }
xs_die() {
  xs_log "FATAL: $*"
  exit 1
}
xs_now_ms() { date +%s%3N; }

# xs_poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; fails after SECONDS.
xs_poll() {
  local seconds=$1
  shift
  local deadline=$(($(xs_now_ms) + seconds * 1000))
  while :; do
    "$@" && return 0
    [ "$(xs_now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# A check that does not stop the run: the failure is counted and the run goes on.
xs_check() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" == "$actual" ]; then
    xs_log "ok   $what: '$actual'"
  else
    xs_log "FAIL $what: expected '$expected', got '$actual'"
    XS_FAILURES=$((XS_FAILURES + 1))
  fi
}
xs_fail() {
  xs_log "FAIL $*"
  XS_FAILURES=$((XS_FAILURES + 1))
}
xs_pass() { xs_log "ok   $*"; }

# Starts a private X server on a free display (Xvfb picks it and tells us by -displayfd).
xs_start_xvfb() {
  local fdfile="$XS_TMP/xvfb.display"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 "${XS_SCREEN_WIDTH}x${XS_SCREEN_HEIGHT}x24" -nolisten tcp \
    3>"$fdfile" </dev/null >"$XS_TMP/xvfb.log" 2>&1 &
  XS_XVFB_PID=$!
  xs_poll 20 grep -q '[0-9]' "$fdfile" || xs_die "Xvfb did not start: $(cat "$XS_TMP/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$fdfile" | tr -d '[:space:]')"
  xs_poll 10 xdpyinfo >/dev/null 2>&1 || xs_die "X server $DISPLAY does not answer"
  xs_log "X server on $DISPLAY (PID $XS_XVFB_PID)"
}

# The program's environment: French regional settings, a private HOME, the real X
# server, and XS_BIN (stand-in tools) first on PATH.
xs_program_env() {
  mkdir -p "$XS_TMP/home" "$XS_TMP/runtime" "$XS_TMP/bin"
  chmod 700 "$XS_TMP/runtime"
  XS_ENV=(env -u QT_QPA_PLATFORM -u SESSION_MANAGER
    HOME="$XS_TMP/home" XDG_RUNTIME_DIR="$XS_TMP/runtime"
    LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 LANGUAGE=fr
    PATH="$XS_TMP/bin:$PATH" DISPLAY="$DISPLAY")
}

xs_start_program() {
  local program=$1
  xs_program_env
  "${XS_ENV[@]}" "$program" </dev/null >"$XS_TMP/program.log" 2>&1 &
  XS_PID=$!
  xs_log "program started (PID $XS_PID)"
}

xs_alive() { [ -n "$XS_PID" ] && kill -0 "$XS_PID" 2>/dev/null; }

# Visible windows of the program, one line each: ID WIDTHxHEIGHT+X+Y NAME.
xs_windows() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$XS_PID" 2>/dev/null); do
    local WIDTH="" HEIGHT="" X="" Y=""
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -E '^(WIDTH|HEIGHT|X|Y)=')"
    [ -n "$WIDTH" ] || continue
    printf '%s %sx%s+%s+%s %s\n' "$w" "$WIDTH" "$HEIGHT" "$X" "$Y" "$(xdotool getwindowname "$w" 2>/dev/null)"
  done
}
xs_window_count() { xs_windows | wc -l; }

# The first visible window of the program with this exact name (and size, if given).
xs_find_window() {
  local name=$1 size=${2:-}
  local id geometry wname
  while read -r id geometry wname; do
    [ "$wname" == "$name" ] || continue
    [ -z "$size" ] || [ "${geometry%%+*}" == "$size" ] || continue
    echo "$id"
    return 0
  done < <(xs_windows)
  return 1
}
xs_has_window() { xs_find_window "$@" >/dev/null; }
xs_no_window() { ! xs_find_window "$@" >/dev/null; }

xs_wait_record_window() {
  xs_poll "${1:-30}" xs_has_window "$XS_TITLE" "${XS_RECORD_WIDTH}x${XS_RECORD_HEIGHT}" ||
    xs_die "the record window did not appear; program log: $(cat "$XS_TMP/program.log")"
  XS_WID=$(xs_find_window "$XS_TITLE" "${XS_RECORD_WIDTH}x${XS_RECORD_HEIGHT}")
}

# Gives the window the keyboard focus unless it has it (no window manager: no activation).
xs_focus() {
  local wid=${1:-$XS_WID}
  [ "$(xdotool getwindowfocus 2>/dev/null)" == "$wid" ] || xdotool windowfocus --sync "$wid" 2>/dev/null
}

# xs_click X Y [BUTTON [WINDOW]]: a click at a window-relative position.
xs_click() {
  xdotool mousemove --window "${4:-$XS_WID}" "$1" "$2" click "${3:-1}"
}
xs_picture() { xs_click "$XS_PICTURE_X" "${XS_PICTURE_Y[$1]}"; }

xs_shot() {
  local name=$1 wid=${2:-$XS_WID}
  mkdir -p "$XS_SHOTS"
  import -window "$wid" "$XS_SHOTS/$name.png" 2>/dev/null || xs_log "no screenshot $name"
}

# The colour of one pixel of a picture file, as R,G,B.
xs_pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
# The distinct colours of a rectangle of a picture file, as R,G,B lines.
xs_colours() {
  convert "$1" -crop "$2" +repage -depth 8 -unique-colors txt:- |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# The X clipboard, by xclip. Setting it forks an owner that lives until someone else
# takes the selection (or the server ends).
xs_clip_get() { timeout 3 xclip -o -selection clipboard 2>/dev/null; }
xs_clip_set() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; }
xs_clip_is() { [ "$(xs_clip_get)" == "$1" ]; }
xs_clip_is_not() { [ "$(xs_clip_get)" != "$1" ]; }

# Copies a field's text through the user interface: a right-click gives the field the
# focus and opens its edit menu, Escape closes the menu, Ctrl+A and Ctrl+C copy. Sets
# XS_TEXT; returns 1 when nothing was copied (an empty field copies nothing).
XS_TEXT=""
xs_read_field() {
  local field=$1
  local x=${XS_FIELD_X[$field]} y=${XS_FIELD_Y[$field]}
  XS_CLIP_SERIAL=$((XS_CLIP_SERIAL + 1))
  local sentinel="<nothing copied $XS_CLIP_SERIAL $$>"
  xs_clip_set "$sentinel"
  xs_poll 3 xs_clip_is "$sentinel" || xs_die "cannot set the X clipboard"
  local before
  before=$(xs_window_count)
  xs_click "$x" "$y" 3
  if ! xs_poll 5 test "$(xs_window_count)" -gt "$before"; then
    xs_fail "$field: a right-click opened no edit menu"
  else
    local question
    if question=$(xs_find_window "Confirmation"); then
      xs_fail "$field: a right-click asked the quit question instead of opening the edit menu"
      xs_focus "$question"
      xdotool key Escape
      xs_poll 5 xs_no_window "Confirmation"
    else
      xdotool key Escape
      xs_poll 5 test "$(xs_window_count)" -le "$before" || xs_fail "$field: the edit menu did not close"
    fi
  fi
  xdotool key ctrl+a ctrl+c
  if xs_poll 2 xs_clip_is_not "$sentinel"; then
    XS_TEXT=$(xs_clip_get)
    return 0
  fi
  XS_TEXT=""
  return 1
}

# xs_expect_field FIELD EXPECTED [SECONDS]: reads until the field shows EXPECTED.
xs_expect_field() {
  local field=$1 expected=$2 seconds=${3:-5}
  local deadline=$(($(xs_now_ms) + seconds * 1000))
  while :; do
    xs_read_field "$field" || XS_TEXT=""
    [ "$XS_TEXT" == "$expected" ] && break
    [ "$(xs_now_ms)" -ge "$deadline" ] && break
    sleep 0.1
  done
  xs_check "$field" "$expected" "$XS_TEXT"
}

# Answers the question dialog ("Confirmation") with a key: Return (Oui) or Escape (Non).
xs_answer_question() {
  local key=$1 shot=${2:-}
  xs_poll 10 xs_has_window "Confirmation" || {
    xs_fail "no question dialog appeared"
    return 1
  }
  local dialog
  dialog=$(xs_find_window "Confirmation")
  [ -z "$shot" ] || xs_shot "$shot" "$dialog"
  xs_focus "$dialog"
  xdotool key "$key"
  xs_poll 10 xs_no_window "Confirmation" || xs_fail "the question dialog stayed open after $key"
}

xs_cleanup() {
  if [ -n "$XS_PID" ] && kill -0 "$XS_PID" 2>/dev/null; then
    kill -TERM "$XS_PID" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$XS_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$XS_PID" 2>/dev/null
  fi
  if [ -n "$XS_XVFB_PID" ] && kill -0 "$XS_XVFB_PID" 2>/dev/null; then
    kill -TERM "$XS_XVFB_PID" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$XS_XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$XS_XVFB_PID" 2>/dev/null
  fi
  wait 2>/dev/null
  return 0
}
