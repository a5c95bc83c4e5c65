#pragma once

#include <ostream>

// A rectangle as a window definition gives one: where its left and top edges are, and its size.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Bounds&) const = default;
};

inline void PrintTo(const Bounds& bounds, std::ostream* out) {
  *out << "(" << bounds.left << ", " << bounds.top << ") " << bounds.width << " x "
       << bounds.height;
}
