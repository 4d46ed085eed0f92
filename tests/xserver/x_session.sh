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
#   reopen-place   the Query Builder's column dialog (New on its Columns
#                  page) opened and closed by Esc three times: it opens where
#                  it was left each time
#   tool-above     Row Details (F2 on a Data Display window's row): a click
#                  on the main window leaves it above the main window; the
#                  explorer's Tools > Base64 and Tools > Simple DDL Generator
#                  each open in front with the keys, and Esc closes them
#   front-pg       with a server's explorer maximised in front of the demo
#   front-mariadb  database's: a SQL window, a Data Display window, a Query
#                  Builder, the System Monitor, Data Compare and Alter Table,
#                  each opened from the server's explorer and closed by the
#                  frame's close box, Ctrl+F4 and its own Close; the server's
#                  explorer comes back to the front (the main window's title
#                  and the X server's active window) and the next toolbar
#                  SQL opens on the server. The server is the test server of
#                  VYX_TEST_PG or VYX_TEST_MARIADB (status 77, skipped,
#                  without one unless VYX_PG_REQUIRED or VYX_MARIADB_REQUIRED
#                  is set).
#   create-table   Create > Create Table in the demo database's explorer
#   create-table-pg (or on the PostgreSQL or MariaDB test server's, as the
#   create-table-mariadb front cases sign on), the table's name, one Tab and
#                  its first column typed by keys, F5: the database's own
#                  client finds the typed column
#   compare-script Data Compare of two demo tables that differ, its Run
#                  Script with the windows maximised, restored, and opened
#                  with none maximised: the Run window's Run and Exit buttons
#                  lie whole in the workspace above the window bar and its
#                  statement list shows its rows (as the program's account of
#                  its parts says, VYX_WINDOW_DUMP and Ctrl+Shift+F12), even
#                  where its place was left in a larger main window; its Run
#                  makes the first table the same as the second (sqlite3).
#   names-pg       a PostgreSQL table named as SQL ("t; drop table victim;
#                  --") shown by the toolbar's Display Table and by F9, a
#                  row deleted in edit mode: psql finds victim's row kept.
#   signon-cancel  a data source whose server takes the connection and
#                  never greets, chosen in the sign-on window (Ctrl+O, the
#                  explorer's File > New database connection), Sign On by
#                  Enter, Esc while the server is awaited: the window
#                  stays; Esc closes it, and File > Exit VYX ends the
#                  program within seconds, the driver's call still waiting
#                  for that server.
# Each exit case checks that the program ends with status 0, that the
# sanitizers (in the instrumented build) said nothing, and that the places
# of the windows were saved at the exit. Everything the script started is
# stopped when it ends; screenshots of failures are left in the work folder
# (kept when given, else removed unless the case failed).
set -uo pipefail

vyx=$(realpath "$1")
case_name=$2
work=${3:-$(mktemp -d "${TMPDIR:-/tmp}/vyx-xsession-XXXXXX")}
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
  # The instrumented program's start with a server's sign-on can take
  # minutes on a machine busy with the other test programs.
  main_window=$(wait_window "${1:-within Database - }" 240) || fail "the explorer did not open"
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

# The places checked: the main window's, the explorer's and, unless others
# are named after the case, the Query Builder's.
check_clean_end() {
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($1)"
  if grep -E "ERROR: AddressSanitizer|runtime error:|LeakSanitizer|malloc\(\)|free\(\)" "$work/vyx.out" >&2; then
    fail "the sanitizers or the C library reported a fault ($1)"
  fi
  local key
  # The windows whose places the session saves: those the case opened.
  for key in ${2:-mdimax tabmax guimax}; do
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

# The place of a window on the screen: "x y" of its inside.
window_place() {
  xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' '
}

# Places in the Query Builder: its Columns page, the page's New button.
columns_page=(186 93)
new_column_button=(312 574)

run_reopen_place_case() {
  first_start
  start_vyx
  click "${customers_row[@]}"
  click "${query_builder_tool[@]}" 0
  wait_title "Build Query" "after the toolbar's Query Builder"
  sleep 1
  click "${columns_page[@]}" 1
  local first="" place dialog i
  for i in 1 2 3; do
    click "${new_column_button[@]}" 0
    dialog=$(wait_window "^Query Column$" 20) || fail "New did not open the column dialog ($i)"
    sleep 1
    place=$(window_place "$dialog")
    [ -z "$first" ] && first=$place
    [ "$place" = "$first" ] || fail "the column dialog opened at $place, not at $first where it was left (opening $i)"
    key Escape
    sleep 0.5
  done
  click "${demo_bar_button[@]}" 1
  wait_title "within Database - " "after the explorer's window-bar button"
  explorer_file_exit
  answer_yes
  wait_exit "$case_name"
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($case_name)"
}

# The windows of the X server from the bottom of the stack to its top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }

# Is window a above window b in the stack?
stacked_above() {
  local order pos_a=-1 pos_b=-1 i=0 w
  order=$(stacking)
  for w in $order; do
    [ $((w)) -eq $(($1)) ] && pos_a=$i
    [ $((w)) -eq $(($2)) ] && pos_b=$i
    i=$((i + 1))
  done
  [ "$pos_a" -gt "$pos_b" ] && [ "$pos_b" -ge 0 ]
}

display_tool=(413 48)
status_bar_spot=(700 748)
# The explorer's Tools menu and two of its items, below it.
tools_menu=(411 11)
tool_items=("490 186|Encode / Decode Base64" "490 77|Simple DDL Generator")

# Each tool window opened from the explorer's Tools menu is the active
# window, and Esc closes it.
expect_tools_take_the_keys() {
  local row place name win active
  for row in "${tool_items[@]}"; do
    place=${row%%|*} name=${row#*|}
    click "${tools_menu[@]}" 1
    # shellcheck disable=SC2086
    click $place 1
    win=$(wait_window "$name" 20) || fail "Tools gave no \"$name\" window"
    sleep 1
    active=$(xdotool getactivewindow 2>/dev/null)
    [ $((active)) -eq $((win)) ] ||
      fail "\"$name\" opened behind \"$(xdotool getwindowname "$active" 2>/dev/null)\": the keys went there"
    key Escape
    sleep 1
    xdotool search --onlyvisible --name "$name" >/dev/null 2>&1 && fail "Esc left \"$name\" open"
  done
  return 0
}

run_tool_above_case() {
  first_start
  start_vyx
  click "${customers_row[@]}"
  click "${display_tool[@]}" 0
  wait_title "customers" "after the toolbar's Display Table"
  sleep 1
  key F2
  local details
  details=$(wait_window "customers - .*Row" 20) || fail "F2 opened no Row Details window"
  sleep 1
  click "${status_bar_spot[@]}" 1
  stacked_above "$details" "$main_window" ||
    fail "Row Details went behind the main window after a click on it (stack: $(stacking))"
  click "${demo_bar_button[@]}" 1
  wait_title "within Database - " "after the explorer's window-bar button"
  expect_tools_take_the_keys
  explorer_file_exit
  answer_yes
  wait_exit "$case_name"
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($case_name)"
}

# --- Which window comes forward ---------------------------------------------
# The value of an attribute of an ODBC connection string.
conn_attr() { grep -oiP "(^|;)$1=\K[^;]*" <<<"$2" | head -n 1; }

# The server's table, made anew with the server's own client (or the
# statements given).
make_server_table() {
  local conn=$1 sql=${2:-"drop table if exists $front_table; create table $front_table (id integer primary key, name varchar(20)); insert into $front_table values (1, 'one')"}
  case $dbms in
    pg)
      # A database of its own, whose only schema the explorer opens at once
      # (the test server's own database holds the schemas of other tests).
      local psql=(psql -q -v ON_ERROR_STOP=1 -h "$(conn_attr Server "$conn")" -p "$(conn_attr Port "$conn")"
        -U "$(conn_attr Uid "$conn")")
      export PGPASSWORD
      PGPASSWORD=$(conn_attr Pwd "$conn")
      "${psql[@]}" -d "$(conn_attr Database "$conn")" -c "drop database if exists $front_database" \
        -c "create database $front_database" >/dev/null 2>&1 &&
        "${psql[@]}" -d "$front_database" -c "$sql" >/dev/null 2>&1
      ;;
    mariadb)
      MYSQL_PWD=$(conn_attr Pwd "$conn") mariadb -h "$(conn_attr Server "$conn")" \
        -P "$(conn_attr Port "$conn")" -u "$(conn_attr Uid "$conn")" "$(conn_attr Database "$conn")" \
        -e "$sql" >/dev/null 2>&1
      ;;
  esac
}

# Places in the server's explorer: its Filter box, the first row of its
# list, the toolbar's SQL, the Alter Table item of a row's pop-up menu
# (relative to the click), the close box of a maximised window.
front_table=x_front_parts
front_database=vyx_x_front
sql_tool=(362 46)
first_row=(286 180)
alter_table_item=(59 235)

# Each row: the window, how it is opened (a toolbar button's x, or "popup"
# for the list row's Alter Table), a part of its title, and its own Close
# ("file": the last item of its File menu; "bar": the first item of its
# menu bar).
front_kinds=(
  "SQL window|362|Run SQL - |file"
  "Data Display|413|Results - |file"
  "Query Builder|553|Build Query|file"
  "System Monitor|790|for @conn]|file"
  "Data Compare|736|Data Compare|bar"
  "Alter Table|popup|Alter Table |file"
)

# Waits until the server's explorer is in front: the main window's title,
# and the main window active on the X server (no dialog in front).
expect_explorer_in_front() {
  wait_title "within .* - $conn_name]\$" "$1"
  local active
  active=$(xdotool getactivewindow 2>/dev/null)
  [ "$active" = "$main_window" ] ||
    fail "the active window is \"$(xdotool getwindowname "$active" 2>/dev/null)\", not the main window ($1)"
}

close_way() {
  local way=$1 own=$2 width
  case $way in
    "close box")
      width=$(xwininfo -id "$main_window" | sed -n 's/.*Width: *//p')
      click $((width - 11)) 9
      ;;
    Ctrl+F4) key ctrl+F4 ;;
    Close)
      click "${file_menu[@]}" 1
      # Data Compare's Close stands on the bar itself.
      if [ "$own" = file ]; then
        key Up
        key Return
      fi
      ;;
  esac
}

# The program started with the server's explorer in front of the demo
# database's: the server of VYX_TEST_PG or VYX_TEST_MARIADB ($dbms), with
# the table $front_table made anew (PostgreSQL: in a database of its own);
# status 77 (skipped) without a server unless the test command requires one.
start_on_server() {
  local required
  case $dbms in
    pg) server=${VYX_TEST_PG:-} required=${VYX_PG_REQUIRED:-} conn_name=pgserver ;;
    mariadb) server=${VYX_TEST_MARIADB:-} required=${VYX_MARIADB_REQUIRED:-} conn_name=myserver ;;
    *) fail "no case $case_name" ;;
  esac
  if [ -z "$server" ]; then
    [ -n "$required" ] && fail "no test server, but the test command requires one"
    echo "x_session [$case_name]: skipped, no test server"
    exit 77
  fi
  make_server_table "$server" || fail "the table $front_table could not be made on the server"
  [ "$dbms" = pg ] && server=$(sed -E "s/(^|;)Database=[^;]*/\1Database=$front_database/I" <<<"$server")
  first_start
  # The server signed on at start after the demo database, from the recent
  # list, as the sign-on window saves it.
  line="$conn_name;;;;;;Test server;\"$server\";Y;" awk '{ print } /^\[Brenlow\\Signon\]$/ { print "dbs2=" ENVIRON["line"] }' \
    "$work/config/settings.ini" >"$work/settings.new" && mv "$work/settings.new" "$work/config/settings.ini"
  start_vyx "within .* - $conn_name]"
}

run_front_case() {
  dbms=${case_name#front-}
  start_on_server
  local filter_x=260
  [ "$dbms" = mariadb ] && filter_x=421
  click "$filter_x" 89
  xdotool type "$front_table"
  key Return
  local row way at kind title own
  for row in "${front_kinds[@]}"; do
    IFS='|' read -r kind at title own <<<"$row"
    title=${title//@conn/$conn_name}
    for way in "close box" Ctrl+F4 Close; do
      click "${first_row[@]}"
      if [ "$at" = popup ]; then
        xdotool mousemove --window "$main_window" "${first_row[@]}" click 3
        sleep 1
        xdotool mousemove_relative "${alter_table_item[@]}" click 1
        sleep 0.5
      else
        click "$at" 46 0
      fi
      wait_title "$title" "after opening the $kind"
      sleep 1
      close_way "$way" "$own"
      expect_explorer_in_front "the $kind closed by $way"
      click "${sql_tool[@]}" 0
      wait_title "Run SQL - .*$conn_name]\$" "the toolbar's SQL after the $kind closed by $way"
      sleep 0.5
      key ctrl+F4
      expect_explorer_in_front "the SQL window after the $kind closed by $way"
    done
  done
  explorer_file_exit
  answer_yes
  wait_exit "$case_name"
  check_clean_end "$case_name"
}

# --- Create Table typed by keys ---------------------------------------------
# A screenshot of the display into the work folder, for looking at.
shot() { command -v import >/dev/null && import -window root "$work/$1.png" 2>/dev/null; }

# The columns of the typed table as the database's own client prints them:
# "name type" each (on MariaDB also its key and extra: "PRI auto_increment"),
# joined by ",".
typed_table=x_typed_cols
typed_columns() {
  case $dbms in
    sqlite)
      sqlite3 "$home/.local/share/Brenlow/VYX/vyxdemo.db" \
        "select group_concat(name || ' ' || lower(type), ',') from pragma_table_info('$typed_table')"
      ;;
    pg)
      PGPASSWORD=$(conn_attr Pwd "$server") psql -X -A -t -h "$(conn_attr Server "$server")" \
        -p "$(conn_attr Port "$server")" -U "$(conn_attr Uid "$server")" -d "$front_database" \
        -c "select string_agg(attname || ' ' || format_type(atttypid, atttypmod), ',' order by attnum) from pg_attribute where attrelid = (select oid from pg_class where relname = '$typed_table' and relkind = 'r') and attnum > 0 and not attisdropped"
      ;;
    mariadb)
      MYSQL_PWD=$(conn_attr Pwd "$server") mariadb -N -B -h "$(conn_attr Server "$server")" \
        -P "$(conn_attr Port "$server")" -u "$(conn_attr Uid "$server")" "$(conn_attr Database "$server")" \
        -e "select group_concat(concat_ws(' ', column_name, data_type, nullif(column_key, ''), nullif(extra, '')) order by ordinal_position) from information_schema.columns where table_schema = database() and table_name = '$typed_table'; drop table if exists $typed_table"
      ;;
  esac
}

# Create > Create Table from the explorer's menu bar: the window opens with
# the focus in its first box (the table's name on SQLite, the schema or
# database the explorer passed on the servers, then Tab to the name), the
# name typed, one Tab into the column grid's first cell, the first column's
# name, Tab, its type, Tab, then F5 runs it (OK on the statement shown,
# Yes to the question). The database's own client reads
# the table back: one column with the typed name and type (before, the first
# Tab went to the page tabs: the name was lost and the type became the
# column's name). Each row: the DBMS, the Tabs from the window's first box
# to the name box, the column as the client reads it back.
# On MariaDB the column is also made an auto_increment key by keys and
# clicks: Nulls N and Auto increment Y typed in its row, then the Primary
# Key page's New, the column moved into the key, OK (before, the key came
# in an ALTER after the CREATE, which MariaDB refuses: ERROR 1075, no
# table). The fourth field says so.
create_menu=(626 10)
create_table_rows=(
  "sqlite|0|id integer|"
  "pg|1|id integer|"
  "mariadb|1|id int PRI auto_increment|key"
)
# The Primary Key page's tab and its New button, in the main window; in
# the key's window, the first available column, the button that moves it
# into the key, and OK.
key_page=(204 90)
key_new=(67 603)
key_column=(110 167)
key_move=(236 131)
key_ok=(56 326)
make_key_by_clicks() {
  key Tab
  key Tab
  xdotool type --delay 60 N
  key Tab
  key Tab
  xdotool type --delay 60 Y
  key Tab
  click "${key_page[@]}" 1
  shot key-page
  click "${key_new[@]}" 2
  local dialog
  dialog=$(wait_window "Create Primary key of $typed_table" 20) ||
    fail "New on the Primary Key page opened no window"
  xdotool mousemove --window "$dialog" "${key_column[@]}" click 1
  sleep 0.5
  xdotool mousemove --window "$dialog" "${key_move[@]}" click 1
  sleep 0.5
  shot key-chosen
  xdotool mousemove --window "$dialog" "${key_ok[@]}" click 1
  sleep 1.5
  shot key-made
}
run_create_table_case() {
  dbms=${case_name#create-table}
  dbms=${dbms#-}
  dbms=${dbms:-sqlite}
  local row tabs_to_name= expected keyed= explorer_title
  for row in "${create_table_rows[@]}"; do
    [ "${row%%|*}" = "$dbms" ] && IFS='|' read -r _ tabs_to_name expected keyed <<<"$row"
  done
  [ -n "$tabs_to_name" ] || fail "no case $case_name"
  if [ "$dbms" = sqlite ]; then
    first_start
    start_vyx
    explorer_title="within Database - "
  else
    start_on_server
    explorer_title="within .* - $conn_name]"
  fi
  click "${create_menu[@]}" 1
  shot create-menu
  # The menu's first item.
  key Down
  key Return
  wait_title "Create Table" "after Create > Create Table"
  sleep 1
  shot create-window
  for ((i = 0; i < tabs_to_name; i++)); do key Tab; done
  xdotool type --delay 60 "$typed_table"
  wait_title "Create Table .*$typed_table" "after the table's name typed"
  key Tab
  xdotool type --delay 60 id
  key Tab
  xdotool type --delay 60 integer
  key Tab
  [ -n "$keyed" ] && make_key_by_clicks
  shot create-typed
  # F5 shows what it runs and asks first: OK, then Yes.
  key F5
  wait_window "^Generated SQL$" 20 >/dev/null || fail "F5 showed no generated SQL"
  sleep 0.5
  shot create-run
  key Return
  wait_window "^VYX$" 20 >/dev/null || fail "F5 asked nothing before it ran"
  sleep 0.5
  key alt+y
  sleep 2
  shot create-ran
  local got
  got=$(typed_columns 2>&1)
  [ "$got" = "$expected" ] || fail "the table made holds \"$got\", not one column \"$expected\""
  # The Run window, where several statements ran, closes first.
  title | grep -q "Run Multiple SQL Statements" && key ctrl+F4
  wait_title "Create Table" "after the run"
  key ctrl+F4
  wait_title "$explorer_title" "after Ctrl+F4 on Create Table"
  explorer_file_exit
  answer_yes
  wait_exit "$case_name"
  check_clean_end "$case_name" "mdimax tabmax admtabmax"
}

# Runs a statement through psql on the case's server database; prints the rows.
server_query() {
  PGPASSWORD=$(conn_attr Pwd "$server") psql -X -q -A -t -v ON_ERROR_STOP=1 \
    -h "$(conn_attr Server "$server")" -p "$(conn_attr Port "$server")" \
    -U "$(conn_attr Uid "$server")" -d "$front_database" -c "$1"
}

expect_victim_whole() {
  [ "$(server_query "select count(*) from victim")" = 1 ] || fail "victim lost its row ($1)"
}

# A table whose name reads as SQL, and victim beside it: Display Table from
# the toolbar and by F9, then Delete Row in the Data Display window's edit
# mode; psql reads back that victim keeps its row and the row went.
run_names_case() {
  dbms=pg conn_name=pgserver
  server=${VYX_TEST_PG:-}
  if [ -z "$server" ]; then
    [ -n "${VYX_PG_REQUIRED:-}" ] && fail "no test server, but the test command requires one"
    echo "x_session [$case_name]: skipped, no test server"
    exit 77
  fi
  local hostile='t; drop table victim; --'
  make_server_table "$server" "create table victim (id integer); insert into victim values (1); create table \"$hostile\" (id integer primary key, name varchar(20)); insert into \"$hostile\" values (1, 'one'), (2, 'two')" ||
    fail "the tables could not be made on the server"
  server=$(sed -E "s/(^|;)Database=[^;]*/\1Database=$front_database/I" <<<"$server")
  first_start
  line="$conn_name;;;;;;Test server;\"$server\";Y;" awk '{ print } /^\[Brenlow\\Signon\]$/ { print "dbs2=" ENVIRON["line"] }' \
    "$work/config/settings.ini" >"$work/settings.new" && mv "$work/settings.new" "$work/config/settings.ini"
  start_vyx "within .* - $conn_name]"
  click 260 89
  xdotool type "drop table"
  key Return
  click "${first_row[@]}"
  click 413 46 0
  wait_title "Results - " "after the toolbar's Display Table"
  sleep 1
  expect_victim_whole "the toolbar's Display Table"
  key ctrl+F4
  expect_explorer_in_front "the Data Display window closed"
  click "${first_row[@]}"
  key F9
  wait_title "Results - " "after F9"
  sleep 1
  expect_victim_whole "F9"
  key ctrl+e
  wait_title "Editing - " "after Edit Mode"
  key ctrl+d
  # Asked first when "Confirm deletes" is ticked.
  if wait_window "^VYX$" 5 >/dev/null; then
    sleep 0.5
    key Return
  fi
  sleep 1
  expect_victim_whole "Delete Row"
  [ "$(server_query "select count(*) from \"$hostile\"")" = 1 ] || fail "Delete Row did not delete one row"
  key ctrl+F4
  if wait_window "^VYX$" 3 >/dev/null; then key Return; fi
  expect_explorer_in_front "the edited Data Display window closed"
  explorer_file_exit
  answer_yes
  wait_exit "$case_name"
  check_clean_end "$case_name" "mdimax tabmax"
}

# --- Data Compare's Run Script ------------------------------------------------
# The program's own account of where its parts lie on the screen, read by
# Ctrl+Shift+F12 (src/shell/window_dump.h), in $work/windows.txt.
dump_windows() {
  rm -f "$work/windows.txt"
  key ctrl+shift+F12
  for _ in $(seq 1 50); do
    [ -s "$work/windows.txt" ] && return 0
    sleep 0.1
  done
  fail "Ctrl+Shift+F12 wrote no account of the windows"
}

# A part of the account: its kind, a part of its window's title and its
# text; prints its place "x y w h" (or, with 5, the part of it shown).
part_place() {
  awk -F'\t' -v k="$1" -v t="$2" -v x="$3" -v f="${4:-4}" \
    '$1 == k && index($2, t) && $3 == x { print $f; exit }' "$work/windows.txt"
}

# Clicks a window's button where the account places it.
press() {
  local x y w h
  dump_windows
  read -r x y w h <<<"$(part_place button "$1" "$2")"
  [ -n "$h" ] || fail "no button \"$2\" in the window \"$1\""
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep "${3:-0.5}"
}

# The Run window shows whole in the workspace: its Run and Exit buttons lie
# inside the workspace, above the window bar, and are shown whole (not cut
# by the window's or the workspace's edges), and its statement list shows
# room for its rows.
run_title="Run Multiple SQL Statements"
expect_run_window_whole() {
  local when=$1 wx wy ww wh bar_y button place x y w h rows=0 list
  dump_windows
  read -r wx wy ww wh < <(awk -F'\t' '$1 == "workspace" { print $2 }' "$work/windows.txt")
  bar_y=$(awk -F'\t' '$1 == "windowbar" { split($2, p, " "); print p[2] }' "$work/windows.txt")
  [ -n "$wh" ] && [ -n "$bar_y" ] || fail "the account names no workspace or window bar ($when)"
  for button in Run Exit; do
    place=$(part_place button "$run_title" "$button")
    [ -n "$place" ] || fail "the Run window has no $button button ($when)"
    read -r x y w h <<<"$place"
    if ((x < wx || y < wy || x + w > wx + ww || y + h > wy + wh || y + h > bar_y)); then
      fail "the Run window's $button button lies at $place, outside the workspace $wx $wy $ww $wh above the window bar at $bar_y ($when)"
    fi
    [ "$(part_place button "$run_title" "$button" 5)" = "$place" ] ||
      fail "the Run window's $button button at $place shows only $(part_place button "$run_title" "$button" 5) ($when)"
  done
  # The statement list: the Run window's tallest list shown.
  while IFS=$'\t' read -r _ _ _ _ list; do
    read -r _ _ _ h <<<"$list"
    ((h > rows)) && rows=$h
  done < <(awk -F'\t' -v t="$run_title" '$1 == "list" && index($2, t)' "$work/windows.txt")
  ((rows >= 60)) || fail "the Run window's statement list shows $rows pixels of its rows ($when)"
}

# Two demo tables that differ, made with sqlite3, compared from the
# toolbar's Data Compare (the first chosen in the explorer) with a script
# that makes the first the same as the second; Run Script opens the Run
# window on it: with the windows maximised, then restored, and once more
# with no window maximised. The last one's Run runs the script, and
# sqlite3 reads the first table back the same as the second.
compare_first_table=(250 198)
data_compare_tool=(735 48)
compare_to_table=(847 132)
compare_options_page=(106 43)
compare_script_choice=(39 129)
restore_button=(1068 11)
# The explorer not maximised: its toolbar's button for the tools it has no
# room for.
explorer_more_tools=(925 226)

demo_query() { sqlite3 "$home/.local/share/Brenlow/VYX/vyxdemo.db" "$1"; }

run_compare_script_case() {
  export VYX_WINDOW_DUMP="$work/windows.txt"
  first_start
  demo_query "create table dc_a (id integer primary key, name varchar(20)); create table dc_b (id integer primary key, name varchar(20)); insert into dc_a values (1, 'one'), (2, 'two'), (3, 'three'); insert into dc_b values (1, 'one'), (2, 'deux'), (4, 'four')" ||
    fail "the tables to compare could not be made"
  # The Run window's place as a main window filling a larger screen left
  # it: lower down and taller than this workspace holds.
  printf '[Brenlow\\Screen Positions]\nmultheight=11400\nmultwidth=12405\nmulttop=2400\nmultleft=1500\nmultmax=N\nmultdiv=6000\nmultdiv2=3000\n\n' >>"$work/config/settings.ini"
  start_vyx
  click "${compare_first_table[@]}"
  click "${data_compare_tool[@]}" 0
  wait_title "Data Compare" "after the toolbar's Data Compare"
  sleep 1
  click "${compare_to_table[@]}"
  xdotool type --delay 40 dc_b
  key Tab
  click "${compare_options_page[@]}"
  click "${compare_script_choice[@]}"
  press "Data Compare" Compare 3
  shot compare-done
  press "Data Compare" "Run Script" 0
  wait_title "Run Multiple SQL Statements" "after Run Script"
  sleep 1
  shot run-maximised
  expect_run_window_whole "opened with the windows maximised"
  click "${restore_button[@]}" 1
  shot run-restored
  expect_run_window_whole "restored from maximised"
  # The Run window and Data Compare closed: the explorer is in front,
  # restored as the others were.
  key ctrl+F4
  key ctrl+F4
  wait_title "^VYXDemo\$" "after the Run window and Data Compare closed"
  click "${explorer_more_tools[@]}" 1
  key Down
  key Return
  sleep 2
  shot compare-not-maximised
  press "Data Compare" Compare 3
  press "Data Compare" "Run Script" 2
  shot run-not-maximised
  expect_run_window_whole "opened with no window maximised"
  press "$run_title" Run 2
  shot run-ran
  [ "$(demo_query "select group_concat(id || name, ',') from (select * from dc_a order by id)")" = "1one,2deux,4four" ] ||
    fail "the script's Run left dc_a as $(demo_query "select group_concat(id || name, ',') from dc_a")"
  key ctrl+F4
  key alt+F4
  answer_yes
  wait_exit "$case_name"
  check_clean_end "$case_name" "mdimax tabmax multmax datacompmax"
}

# --- A sign-on cancelled while its server is awaited -------------------------
# A listener on loopback that takes every connection and never writes; the
# connections it took, counted in mute.accepted.
start_mute_server() {
  python3 - "$work/mute" <<'PY' &
import os, socket, sys
base = sys.argv[1]
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
with open(base + ".port.new", "w") as f:
    f.write(str(s.getsockname()[1]))
os.rename(base + ".port.new", base + ".port")
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    with open(base + ".accepted.new", "w") as f:
        f.write(str(len(held)))
    os.rename(base + ".accepted.new", base + ".accepted")
PY
  started+=($!)
  for _ in $(seq 1 100); do [ -s "$work/mute.port" ] && return 0; sleep 0.1; done
  fail "the listener that never greets did not start"
}

run_signon_cancel_case() {
  first_start
  start_mute_server
  printf '[mute_greeting]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=%s\nDatabase=orders\n' \
    "$(cat "$work/mute.port")" >>"$home/.odbc.ini"
  # The sign-on window has that source chosen: the first of the recent
  # list, the demo database (signed on at start) the second.
  awk '/^\[/ { signon = $0 == "[Brenlow\\Signon]" }
    signon && /^dbs1=/ { print "dbs1=mute_greeting;;;;0;;Never greets;;N;"; print "dbs2=" substr($0, 6); next }
    { print }' "$work/config/settings.ini" >"$work/settings.new" &&
    mv "$work/settings.new" "$work/config/settings.ini"
  grep -q '^dbs2=VYXDemo;' "$work/config/settings.ini" || fail "the first start left no recent entry of the demo database"
  start_vyx
  key ctrl+o
  wait_window "^Database Signon" 20 >/dev/null || fail "Ctrl+O (File > New database connection) opened no sign-on window"
  sleep 1
  key Return
  for _ in $(seq 1 100); do [ -s "$work/mute.accepted" ] && break; sleep 0.1; done
  [ -s "$work/mute.accepted" ] || fail "Sign On did not reach the server"
  sleep 1
  key Escape
  sleep 1
  wait_window "^Database Signon" 2 >/dev/null || fail "Esc while the server was awaited closed the sign-on window"
  key Escape
  sleep 1
  wait_window "^Database Signon" 1 >/dev/null && fail "Esc after the cancelled sign-on left the sign-on window open"
  explorer_file_exit
  answer_yes
  local asked
  asked=$(date +%s)
  wait_exit "$case_name"
  (($(date +%s) - asked <= 10)) || fail "the program took $(($(date +%s) - asked)) s to end after its exit was answered"
  check_clean_end "$case_name" "mdimax tabmax"
}

case $case_name in
  exit-menu | exit-alt-f4 | exit-close-box) run_exit_case ;;
  signon-cancel) run_signon_cancel_case ;;
  ctrl-f4) run_ctrl_f4_case ;;
  reopen-place) run_reopen_place_case ;;
  tool-above) run_tool_above_case ;;
  front-*) run_front_case ;;
  create-table*) run_create_table_case ;;
  names-pg) run_names_case ;;
  compare-script) run_compare_script_case ;;
  *) fail "no case $case_name" ;;
esac
echo "x_session [$case_name]: passed"
