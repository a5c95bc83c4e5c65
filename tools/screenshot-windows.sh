#!/usr/bin/env bash
# Makes docs/screenshot-windows.png and docs/screenshot-windows-200.png: the Windows program
# under Wine after a click on "대각대칭", at 96 and at 192 DPI (100 % and 200 %).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows --target mirror-gray
source tools/wine-env.sh
trap wine_env_stop EXIT
wine_env_start
exe=build/windows/app/mirror-gray.exe
desktop='HKCU\Control Panel\Desktop'

# shoot DPI FILE: the window at DPI, its third button clicked, cut from the screen.
shoot() {
  local dpi=$1 file=$2 window x y width height
  wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wine "$exe" >/dev/null 2>&1 &
  local program=$!
  window=$(xdotool search --sync --onlyvisible --name '^Form1$' | head -n1)
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/local /')"
  x=$X y=$Y width=$WIDTH height=$HEIGHT
  # Button3's centre, (208 + 75 / 2, 424 + 25 / 2) in the client area, which sits at the bottom
  # of the frame and as far in from its left as from its right.
  local border=$(((width - 774 * dpi / 96) / 2))
  local client_top=$((height - 468 * dpi / 96 - border))
  xdotool mousemove $((x + border + 245 * dpi / 96)) $((y + client_top + 436 * dpi / 96)) click 1
  xdotool mousemove 0 0
  sleep 1
  import -window root -crop "${width}x${height}+${x}+${y}" +repage "$file"
  kill "$program"
  wait "$program" || true
  wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1
}

mkdir -p docs
shoot 96 docs/screenshot-windows.png
shoot 192 docs/screenshot-windows-200.png
