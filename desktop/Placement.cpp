#include "desktop/Placement.h"

#include <algorithm>

namespace {

// One direction of the rule: the start of a span of `length` at `start`, kept inside the span of
// `room` at `room_start` where it fits.
int PlaceSpan(int start, int length, int room_start, int room) {
  if (length >= room)
    return room_start;
  return std::clamp(start, room_start, room_start + room - length);
}

}  // namespace

ScreenRect PlaceOnWorkArea(const ScreenRect& window, const ScreenRect& work_area) {
  return {PlaceSpan(window.left, window.width, work_area.left, work_area.width),
          PlaceSpan(window.top, window.height, work_area.top, work_area.height), window.width,
          window.height};
}
