#pragma once

// How far the frame of a form's window reaches beyond its client area on each side, in pixels.
struct FrameSize {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const { return left + right; }
  constexpr int Height() const { return top + bottom; }
};

// The frame that a form's stored Width and Height include: the one Windows drew around a sizeable
// window with a caption at 96 DPI where window definitions were made, 4 pixels on each side and
// the caption's 19 more above. A face without a frame of its own, such as the page, shows the
// client area inside it; a face with one keeps the stored outer size and lets its own frame take
// what it takes. A form no bigger than this frame has no client area at all, and is refused.
inline constexpr FrameSize kModelFrame{4, 23, 4, 4};
