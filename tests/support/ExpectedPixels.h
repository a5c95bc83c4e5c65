#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/TBitmap.h"
#include "pixels/Pixel.h"
#include "tests/support/ProgramTable.h"

// What the window must show, worked out without any toolkit and apart from the program's
// transforms: every test on every face holds the screen to this, and the tests that are no C++
// get it from print_program_table.

// A picture as the eye sees it: blue, green and red of each pixel, the fourth byte cleared, rows
// top to bottom.
struct PictureColours {
  int width = 0;
  int height = 0;
  std::vector<Pixel32> pixels;
};

PictureColours ColoursOfPicture(const TBitmap& picture);

// What the picture area and the result area show.
struct WindowShows {
  PictureColours picture;
  // Nothing before the first press.
  std::optional<PictureColours> result;
};

// Buttons pressed, first to last.
using Presses = std::vector<std::reference_wrapper<const ProgramButton>>;

// What the window shows after `presses`, its built-in picture read from the program's own
// resources by the program's own reader.
WindowShows WindowAfter(const Presses& presses);

// The table's button of that name; raises std::invalid_argument naming the table's buttons when
// there is none.
const ProgramButton& ButtonNamed(std::string_view name);

// What an area of `width` x `height` shows holding `picture`: the picture unscaled from the
// top-left corner, clipped to the area, and `background` where it does not reach (everywhere,
// for an empty picture). Rows top to bottom, blue, green and red only.
std::vector<Pixel32> AreaShowing(const PictureColours& picture, int width, int height,
                                 Pixel32 background);
