# Sourced by ./test and by the Windows end-to-end tests: a Wine in which our .exe files run
# unattended, on a virtual display of their own.
#
#   trap wine_env_stop EXIT
#   wine_env_start [PREFIX]
#
# PREFIX defaults to build/windows/wineprefix, the one the windows test preset names. Once started,
# WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES and DISPLAY are exported for what follows.

WINE_ENV_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Wine draws the title bar's buttons with this font, as Windows does; Debian's Wine does not find
# fonts-wine's copy by itself, and would draw the letters "0 1 r" instead.
WINE_ENV_MARLETT=/usr/share/wine/fonts/marlett.ttf

wine_env_start() {
  wine_env_stop
  export WINEPREFIX=${1:-$WINE_ENV_SOURCE_DIR/build/windows/wineprefix}
  export WINEARCH=win32
  export WINEDEBUG=-all
  # No Mono or Gecko install prompts, and no menu entries written into the user's home.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  WINE_ENV_RUNTIME=$(mktemp -d "${TMPDIR:-/tmp}/wine-env.XXXXXX")

  # A server left behind by a run that was killed would still draw on a display that is gone.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true

  wine_env_start_display
  wine_env_prepare_prefix

  # Started here with no pipe of ours: whatever a wine process starts first (this server, the
  # services, the device drivers) lives on after it and keeps its output open, and CTest would wait
  # for that output to end until the test timed out.
  if ! wineserver -p </dev/null >/dev/null 2>&1 || ! wine cmd /c exit </dev/null >/dev/null 2>&1; then
    echo "Wine does not start in $WINEPREFIX." >&2
    return 1
  fi
  # A run at another DPI or in a virtual desktop that was killed before it could put the default
  # back leaves it set.
  local value
  for value in LogPixels DpiScalingVer; do
    wine reg delete 'HKCU\Control Panel\Desktop' /v "$value" /f </dev/null >/dev/null 2>&1 || true
  done
  wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f </dev/null >/dev/null 2>&1 || true
}

wine_env_stop() {
  if [ -n "${WINE_ENV_RUNTIME:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null || true
    WINE_ENV_XVFB_PID=
  fi
  if [ -n "${WINE_ENV_RUNTIME:-}" ]; then
    rm -rf "$WINE_ENV_RUNTIME"
    WINE_ENV_RUNTIME=
  fi
}

# Xvfb picks the first free display itself and writes its number once it accepts connections.
# The screen is large enough for the program's window at 200 %, which Wine would cut to fit.
wine_env_start_display() {
  local number_file=$WINE_ENV_RUNTIME/display number tries
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp -noreset \
    3>"$number_file" </dev/null >"$WINE_ENV_RUNTIME/xvfb.log" 2>&1 &
  WINE_ENV_XVFB_PID=$!
  for ((tries = 0; tries < 100; tries++)); do
    # read succeeds only on a whole line, so never on a number half written.
    if read -r number <"$number_file"; then
      export DISPLAY=":$number"
      return 0
    fi
    kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:" >&2
  cat "$WINE_ENV_RUNTIME/xvfb.log" >&2
  return 1
}

# A new prefix takes half a minute to boot, so it is kept for the next run as long as it was
# completed with this Wine and these settings.
wine_env_prepare_prefix() {
  local marker=$WINEPREFIX/.mirror-gray-ready settings=$WINE_ENV_RUNTIME/settings.reg stamp
  wine_env_settings >"$settings"
  if [ ! -f "$WINE_ENV_MARLETT" ]; then
    echo "$WINE_ENV_MARLETT is missing; install fonts-wine (tools/setup.sh)." >&2
    return 1
  fi
  stamp="$(wine --version) $(cksum <"$settings") $(cksum <"$WINE_ENV_MARLETT")"
  [ -f "$marker" ] && [ "$(cat "$marker")" = "$stamp" ] && return 0

  echo "Preparing a Wine prefix in $WINEPREFIX, once ..."
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  if ! wineboot -i </dev/null >"$WINE_ENV_RUNTIME/wineboot.log" 2>&1; then
    cat "$WINE_ENV_RUNTIME/wineboot.log" >&2
    echo "wineboot could not prepare $WINEPREFIX." >&2
    return 1
  fi
  # A Unix path would read as a switch to regedit; drive Z: is the root of the file system.
  local windows_path=Z:${settings//\//\\}
  if ! wine regedit /S "$windows_path" </dev/null >/dev/null 2>&1; then
    echo "regedit could not import the settings into $WINEPREFIX." >&2
    return 1
  fi
  cp "$WINE_ENV_MARLETT" "$WINEPREFIX/drive_c/windows/Fonts/"
  # The registry reaches the disk only when the server shuts down.
  wineserver -w
  echo "$stamp" >"$marker"
}

# The registry settings, as REGEDIT4 text:
# - a crash prints winedbg's backtrace instead of opening a dialog that waits for a click;
# - windows are not left to a window manager, of which Xvfb has none: Wine would otherwise wait
#   two seconds for one on every window it closes;
# - fonts fall back to NanumGothic (found through fontconfig) for the Hangul that Wine's own fonts
#   lack, where Wine draws text: Tahoma in title bars and menus, MS Shell Dlg in message boxes and
#   in the program's window, as Windows links its own Korean face to them.
wine_env_settings() {
  local nanum
  nanum=$(wine_env_multi_string "NanumGothic.ttf,NanumGothic")
  cat <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="N"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
"Tahoma"=hex(7):$nanum
"MS Shell Dlg"=hex(7):$nanum

EOF
}

# wine_env_multi_string STRING...: REG_MULTI_SZ data for REGEDIT4, whose hex(7) is in ANSI bytes.
wine_env_multi_string() {
  { printf '%s\0' "$@"; printf '\0'; } | od -An -v -tx1 | tr -s ' \n' '  ' |
    sed 's/^ //; s/ $//; s/ /,/g'
}
