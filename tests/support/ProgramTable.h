#pragma once

#include <array>
#include <ostream>
#include <string_view>

#include "app/Unit1.h"
#include "tests/support/Bounds.h"
#include "tests/support/TransformReferences.h"
#include "transforms/Transforms.h"

// The program's main window as its definition lays it out, written down once for every test
// and tool that drives or checks it. The definition itself is what the program reads; this is
// what the tests hold it to.

// Bounds are a control's in the form's client area, and the form's on the screen, frame
// included.

// A picture's size in pixels.
struct PictureSize {
  int width = 0;
  int height = 0;
};

struct ProgramImage {
  const char* name;
  TImage* TForm1::*member;
  Bounds bounds;
};

struct ProgramButton {
  const char* name;
  TButton* TForm1::*member;
  // UTF-8.
  const char* caption;
  // What the result is, in the words of the README's and the manual page's lists of the buttons:
  // "the picture ..." follows it.
  const char* shows;
  Transform transform;
  // The transform's name in code, for test names and messages.
  const char* transform_name;
  TransformReference reference;
  Bounds bounds;
};

void PrintTo(const ProgramButton& button, std::ostream* out);

// The picture that the program carries and shows on the left.
inline constexpr PictureSize kBuiltInPicture{336, 391};

// Which picture a press transforms, in the words of the README, the manual page and the package's
// description (tools/make-words.py writes it there); the oracle (ExpectedPixels.h) holds the rule.
inline constexpr std::string_view kPressRule =
    "Every press starts again from the built-in picture, so results never build on one another.";

inline constexpr std::string_view kFormCaption = "Form1";
inline constexpr Bounds kFormBounds{430, 114, 782, 495};

inline constexpr ProgramImage kPictureArea{"Image1", &TForm1::Image1, {32, 24, 336, 391}};
inline constexpr ProgramImage kResultArea{"Image2", &TForm1::Image2, {400, 24, 336, 391}};

// In tab order.
inline constexpr std::array<ProgramButton, 4> kProgramButtons = {{
    {"Button1",
     &TForm1::Button1,
     "좌우대칭",
     "mirrored left to right",
     MirrorLeftRight,
     "MirrorLeftRight",
     MirroredLeftRight,
     {32, 424, 75, 25}},
    {"Button2",
     &TForm1::Button2,
     "상하대칭",
     "mirrored top to bottom",
     MirrorTopBottom,
     "MirrorTopBottom",
     MirroredTopBottom,
     {120, 424, 75, 25}},
    {"Button3",
     &TForm1::Button3,
     "대각대칭",
     "turned half round",
     MirrorDiagonal,
     "MirrorDiagonal",
     TurnedHalfway,
     {208, 424, 75, 25}},
    {"Button4",
     &TForm1::Button4,
     "Gray",
     "in shades of gray, (B + 4G + 3R) / 8 of each pixel's blue, green and red",
     ConvertToGray,
     "ConvertToGray",
     Grayed,
     {292, 424, 75, 25}},
}};

// Every control of the window by name with its bounds: the two images, then the buttons.
struct ControlPlace {
  const char* name;
  Bounds bounds;
};
std::array<ControlPlace, 2 + kProgramButtons.size()> ControlPlaces();
