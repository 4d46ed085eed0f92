#!/usr/bin/env bash
# Runs the built vyx on a real X server with a window manager, as a user
# meets it: a private Xvfb display (1280x800) on a free display number,
# openbox on it, the program started with fresh private settings and
# folders, keys and mouse clicks sent through the X server with xdotool.
# Every case starts the program twice: the first start sets up the demo
# database and is left with File > Exit VYX; the case runs on the second.
#
#   tests/xserver/x_session.sh VYX CASE [WORK_DIR]
#
# Cases:
#   exit-menu      customers chosen in the explorer, the toolbar's Query
#                  Builder, the explorer brought back by its window-bar
#                  button, the explorer's File > Exit VYX and Yes
#   exit-alt-f4    the same windows, then Alt+F4 and Yes
#   exit-close-box the same windows, then the main window's close box and Yes
#   ctrl-f4        Ctrl+F4 closes the window in front: a SQL window, a
#                  Query Builder, a Data Display window, Data Compare
# Each exit case checks that the program ends with status 0, that the
# sanitizers (in the instrumented build) said nothing, and that the places
# of the windows were saved at the exit. Everything the script started is
# stopped when it ends; screenshots of failures are left in the work folder
# (kept when given, else removed unless the case failed).
set -uo pipefail

vyx=$(realpath "$1")
case_name=$2
work=${3:-$(mktemp -d /tmp/vyx-xsession-XXXXXX)}
keep_work=${3:+1}
mkdir -p "$work"
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "x_session: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

started=()
failed=0
cleanup() {
  local pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    kill "$pid" 2>/dev/null && { timeout 10 tail --pid="$pid" -f /dev/null || kill -9 "$pid" 2>/dev/null; }
  done
  if [ "$failed" -eq 0 ] && [ -z "$keep_work" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
  echo "x_session [$case_name]: $*" >&2
  failed=1
  command -v import >/dev/null && import -window root "$work/failure.png" 2>/dev/null && echo "x_session: screen at $work/failure.png" >&2
  [ -f "$work/vyx.out" ] && { echo "--- program output" >&2; tail -n 60 "$work/vyx.out" >&2; }
  exit 1
}

# --- The X server and the window manager --------------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
started+=($!)
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

home="$work/home"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" ODBCINI="$home/.odbc.ini" \
  VYX_CONFIG_HOME="$work/config" VYX_MACHINE_CONFIG="$work/machine/settings.ini"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM ODBCSYSINI SESSION_MANAGER
openbox >"$work/openbox.log" 2>&1 &
started+=($!)
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start"

# --- The program ----------------------------------------------------------
vyx_pid=
start_vyx() {
  (cd "$work" && exec "$vyx") >>"$work/vyx.out" 2>&1 &
  vyx_pid=$!
  started+=("$vyx_pid")
  main_window=$(wait_window "within Database - " 90) || fail "the explorer did not open"
  # The program lays out its windows once it has shown them.
  sleep 2
}

# The id of the visible window whose title matches, waiting up to secs.
wait_window() {
  timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

title() { xdotool getwindowname "$main_window" 2>/dev/null; }

# Waits until the main window's title matches.
wait_title() {
  for _ in $(seq 1 100); do
    title | grep -q -- "$1" && return 0
    sleep 0.1
  done
  fail "the main window's title is \"$(title)\", not one with \"$1\" ($2)"
}

# A click at x, y inside the main window.
click() {
  xdotool mousemove --window "$main_window" "$1" "$2" click 1
  sleep "${3:-0.5}"
}

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.7
}

# Waits for the program to end; its exit status in status.
status=
wait_exit() {
  for _ in $(seq 1 300); do
    kill -0 "$vyx_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$vyx_pid" 2>/dev/null && fail "the program did not end ($1)"
  wait "$vyx_pid"
  status=$?
}

# Answers Yes to the question asked before the exit.
answer_yes() {
  wait_window "^VYX$" 20 >/dev/null || fail "no question before the exit"
  sleep 0.5
  key Return
}

# Places in the main window (1100x760 at start; the same fonts each run).
file_menu=(36 10)
explorer_exit=(75 167)
customers_row=(249 181)
query_builder_tool=(553 50)
demo_bar_button=(50 726)

explorer_file_exit() {
  click "${file_menu[@]}" 1
  click "${explorer_exit[@]}"
}

# The first start: the demo database set up and signed on; then the places
# of the windows are forgotten, so that only the exit under test saves them.
first_start() {
  start_vyx
  explorer_file_exit
  # "Prompt before closing VYX" asks first while it is ticked.
  if wait_window "^VYX$" 10 >/dev/null; then
    sleep 0.5
    key Return
  fi
  wait_exit "the first start's File > Exit VYX"
  [ "$status" -eq 0 ] || fail "the first start ended with status $status"
  sed -i '/^\[Brenlow\\Screen Positions\]/,/^$/d' "$work/config/settings.ini"
  : >"$work/vyx.out"
}

check_clean_end() {
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($1)"
  if grep -E "ERROR: AddressSanitizer|runtime error:|LeakSanitizer|malloc\(\)|free\(\)" "$work/vyx.out" >&2; then
    fail "the sanitizers or the C library reported a fault ($1)"
  fi
  local key
  for key in mdimax tabmax guimax; do
    sed -n '/^\[Brenlow\\Screen Positions\]/,/^$/p' "$work/config/settings.ini" | grep -q "^$key=" ||
      fail "the session was not saved: no $key among the window places ($1)"
  done
}

# customers chosen, the toolbar's Query Builder, the explorer back by its
# window-bar button.
open_builder_and_return() {
  click "${customers_row[@]}"
  click "${query_builder_tool[@]}" 0
  wait_title "Build Query" "after the toolbar's Query Builder"
  sleep 1
  click "${demo_bar_button[@]}" 1
  wait_title "within Database - " "after the explorer's window-bar button"
}

# The main window's close box on openbox's frame.
click_close_box() {
  local info x y w top
  info=$(xwininfo -id "$main_window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  top=$(xprop -id "$main_window" _NET_FRAME_EXTENTS | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
  xdotool mousemove $((x + w - 10)) $((y - ${top:-20} / 2)) click 1
  sleep 0.5
}

run_exit_case() {
  first_start
  start_vyx
  open_builder_and_return
  case $case_name in
    exit-menu)
      explorer_file_exit
      answer_yes
      ;;
    exit-alt-f4)
      key alt+F4
      answer_yes
      ;;
    exit-close-box)
      click_close_box
      answer_yes
      ;;
  esac
  wait_exit "$case_name"
  check_clean_end "$case_name"
}

# Ctrl+F4 on each kind of window, opened from the explorer's toolbar with
# customers chosen: the window goes and the explorer comes back to the front.
# Each row: the toolbar button's place, a part of the window's title.
ctrl_f4_kinds=(
  "362 48|Run SQL"
  "553 48|Build Query"
  "413 48|customers"
  "735 48|Data Compare"
)
run_ctrl_f4_case() {
  first_start
  start_vyx
  local row tool kind
  for row in "${ctrl_f4_kinds[@]}"; do
    tool=${row%%|*}
    kind=${row#*|}
    click "${customers_row[@]}"
    # shellcheck disable=SC2086
    click $tool 0
    wait_title "$kind" "after its toolbar button"
    sleep 1
    key ctrl+F4
    wait_title "within Database - " "Ctrl+F4 on the window \"$kind\""
  done
  explorer_file_exit
  answer_yes
  wait_exit "$case_name"
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($case_name)"
}

case $case_name in
  exit-menu | exit-alt-f4 | exit-close-box) run_exit_case ;;
  ctrl-f4) run_ctrl_f4_case ;;
  *) fail "no case $case_name" ;;
esac
echo "x_session [$case_name]: passed"
