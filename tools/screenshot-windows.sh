#!/usr/bin/env bash
# Makes docs/screenshot-windows.png and docs/screenshot-windows-200.png: the Windows program
# under Wine after a click on "대각대칭", at 96 and at 192 DPI (100 % and 200 %), each stamped
# with the window's table.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows --target mirror-gray print_program_table
source tools/wine-env.sh
trap wine_env_stop EXIT
wine_env_start
exe=build/windows/app/mirror-gray.exe
desktop='HKCU\Control Panel\Desktop'
# The window as the tests know it: the middle of the 대각대칭 button in the client area, the
# client size that the stored outer size leaves inside Wine's frame at 96 DPI (4-pixel borders,
# a 23-pixel caption), and the window's title as a pattern.
table=$(wine build/windows/tests/print_program_table.exe 2>/dev/null)
read -r button_x button_y client_width client_height title < <(
  python3 -c '
import json, re, sys
table = json.load(sys.stdin)
left, top, width, height = next(b["bounds"] for b in table["buttons"]
                                if b["transform"] == "MirrorDiagonal")
print(left + width // 2, top + height // 2, table["bounds"][2] - 8, table["bounds"][3] - 27,
      "^" + re.escape(table["caption"]) + "$")' <<<"$table")

# shoot DPI FILE: the window at DPI, its third button clicked, cut from the screen.
shoot() {
  local dpi=$1 file=$2 window x y width height
  wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # As tests/backends/win32/RunAtDpi.cmake explains: Wine 10 wants it, Wine 8 must not have it.
  if [ "$(wine --version | sed -n 's/^wine-\([0-9]*\).*/\1/p')" -ge 10 ]; then
    wine reg add "$desktop" /v DpiScalingVer /t REG_DWORD /d 0x1018 /f >/dev/null 2>&1
  fi
  wine "$exe" >/dev/null 2>&1 &
  local program=$!
  window=$(xdotool search --sync --onlyvisible --name "$title" | head -n1)
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/local /')"
  x=$X y=$Y width=$WIDTH height=$HEIGHT
  # The client area sits at the bottom of the frame, as far in from its left as from its right.
  local border=$(((width - client_width * dpi / 96) / 2))
  local client_top=$((height - client_height * dpi / 96 - border))
  xdotool mousemove $((x + border + button_x * dpi / 96)) $((y + client_top + button_y * dpi / 96)) \
    click 1
  xdotool mousemove 0 0
  sleep 1
  import -window root -crop "${width}x${height}+${x}+${y}" +repage "$file"
  kill "$program"
  wait "$program" || true
  wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1
  wine reg delete "$desktop" /v DpiScalingVer /f >/dev/null 2>&1 || true
}

mkdir -p docs
shoot 96 docs/screenshot-windows.png
shoot 192 docs/screenshot-windows-200.png
python3 tools/screenshot_stamp.py docs/screenshot-windows.png docs/screenshot-windows-200.png \
  <<<"$table"
