#pragma once

// A rectangle on the screen, in the screen's pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a top-level window stored at `window` opens on `work_area`, the part of its monitor that
// task bars and panels leave free, so that all of it can be reached: where it was stored if it
// fits there whole, otherwise moved the least distance that makes it fit. In a direction in which
// it is larger than the work area, it starts at the work area's edge, so that its caption and
// its first controls stay on the screen.
ScreenRect PlaceOnWorkArea(const ScreenRect& window, const ScreenRect& work_area);
