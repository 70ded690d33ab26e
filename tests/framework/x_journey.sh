# The X session every real-input journey and screenshot script runs in; sourced by bash.
#
#   xj_start [WxH]          a private X server (it picks a free display itself), DISPLAY exported,
#                           key repeat on as desktops have it (660 ms, 25 a second), the real xcb
#                           platform; everything tracked is ended and the server stopped on exit
#   xj_track PID...         processes ended (before the server) when the script exits
#   xj_on_exit COMMAND      a command run on exit after the processes ended (removing a folder)
#   xj_wait SECONDS CMD...  polls CMD every 50 ms until it succeeds; 1 when the time is up, 2 at
#                           once when the process in XJ_WATCH (when set) has ended
#   xj_window REGEX [S]     prints the first window whose name matches, waiting up to S seconds (20)
#   xj_focus WINDOW         raises the window and gives it the keyboard, as a window manager would
#   xj_client WINDOW CLIENT_HEIGHT
#                           makes WINDOW the target of xj_at: the client area is the bottom
#                           CLIENT_HEIGHT × XJ_SCALE rows (the menu bar above); XJ_SCALE is $SCALE
#                           or 1; sets XJ_WINDOW, XJ_MENU and the geometry's WIDTH, HEIGHT, X, Y
#   xj_at X Y               the pointer to client pixel (X, Y): at magnification S every client
#                           pixel is S × S screen pixels, and the pointer goes to the last of them,
#                           which the program must still read as that client pixel
#   xj_click X Y [BUTTON]   xj_at, then a click (button 1 unless given)
#   xj_hash WINDOW          a digest of the window's picture
#   xj_settle WINDOW        waits (up to 20 s) until the window's picture holds still
#   xj_shot FILE [WINDOW]   a picture of the window (the whole screen unless given) as FILE

xj_pids=()
xj_exit_commands=()
xj_server=

xj_stop() {
  local process command
  for process in "${xj_pids[@]}"; do
    kill "$process" 2>/dev/null || true
    wait "$process" 2>/dev/null || true
  done
  for command in "${xj_exit_commands[@]}"; do eval "$command" || true; done
  if [[ -n "$xj_server" ]]; then
    kill "$xj_server" 2>/dev/null || true
    wait "$xj_server" 2>/dev/null || true
  fi
}

xj_track() { xj_pids+=("$@"); }
xj_on_exit() { xj_exit_commands+=("$1"); }

xj_wait() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    if [[ -n "${XJ_WATCH:-}" ]] && ! kill -0 "$XJ_WATCH" 2>/dev/null; then return 2; fi
    sleep 0.05
  done
}

xj_start() {
  local size=${1:-1024x768} number
  number=$(mktemp /tmp/xj_display_XXXXXX)
  trap xj_stop EXIT
  # The server writes its display number, then a line end, once it accepts connections. Without
  # -noreset it starts itself afresh whenever its last client leaves (xset below), and a program
  # that connects in that moment finds no display.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number" 2>/dev/null &
  xj_server=$!
  xj_wait 20 eval '[[ $(wc -l <"$number") -ge 1 ]]' || { echo "x session: no X server" >&2; rm -f "$number"; return 1; }
  export DISPLAY=":$(head -1 "$number")"
  rm -f "$number"
  xset r on && xset r rate 660 25 || return 1
  unset QT_QPA_PLATFORM
}

xj_find_window() { xdotool search --name "$1" 2>/dev/null | head -1; }

xj_window() {
  local found=
  xj_found() { found=$(xj_find_window "$1") && [[ -n "$found" ]]; }
  xj_wait "${2:-20}" xj_found "$1" || return 1
  echo "$found"
}

xj_focus() {
  xdotool windowraise "$1" && xdotool windowfocus --sync "$1"
}

xj_client() {
  XJ_WINDOW=$1
  XJ_SCALE=${SCALE:-1}
  eval "$(xdotool getwindowgeometry --shell "$1")"
  XJ_MENU=$((HEIGHT - $2 * XJ_SCALE))
}

xj_at() {
  xdotool mousemove --sync --window "$XJ_WINDOW" $(($1 * XJ_SCALE + XJ_SCALE - 1)) \
    $(($2 * XJ_SCALE + XJ_SCALE - 1 + XJ_MENU))
}

xj_click() { xj_at "$1" "$2" && xdotool click "${3:-1}"; }

xj_hash() { xwd -silent -id "$1" | md5sum; }

xj_settle() {
  local last="" now
  xj_still() { now=$(xj_hash "$1"); [[ "$now" == "$last" ]] || { last=$now; sleep 0.15; false; }; }
  xj_wait 20 xj_still "$1"
}

xj_shot() {
  if [[ -n "${2:-}" ]]; then import -window "$2" "$1"; else import -window root "$1"; fi
}
