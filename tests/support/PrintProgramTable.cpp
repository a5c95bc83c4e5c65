// Prints the table of the program's window as JSON, and what the window shows after some presses,
// for the tests that cannot include them. The table's texts hold no quotes, backslashes or
// control characters, so they print as they are.
//
//   print_program_table                          the table
//   print_program_table --shows [BUTTON...]      what the window shows after a click on each
//                                                button named, in turn (tests/support/
//                                                ExpectedPixels.h)
//
// --shows prints one line of JSON, {"picture": {"width": W, "height": H}, "result": null or the
// same}, then the picture's pixels and the result's, as red, green and blue bytes, rows top to
// bottom: what the tests that are no C++ hold the screen to, so that what a press shows is
// written once.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ExpectedPixels.h"
#include "tests/support/ProgramTable.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void PrintBounds(const char* key, const Bounds& bounds) {
  std::printf("\"%s\": [%d, %d, %d, %d]", key, bounds.left, bounds.top, bounds.width,
              bounds.height);
}

void PrintImage(const char* key, const ProgramImage& image) {
  std::printf("  \"%s\": {\"name\": \"%s\", ", key, image.name);
  PrintBounds("bounds", image.bounds);
  std::printf("},\n");
}

void PrintTable() {
  std::printf("{\n  \"caption\": \"%.*s\",\n  ", static_cast<int>(kFormCaption.size()),
              kFormCaption.data());
  PrintBounds("bounds", kFormBounds);
  std::printf(",\n");
  std::printf("  \"built_in_picture\": [%d, %d],\n", kBuiltInPicture.width, kBuiltInPicture.height);
  std::printf("  \"presses\": \"%.*s\",\n", static_cast<int>(kPressRule.size()), kPressRule.data());
  PrintImage("picture", kPictureArea);
  PrintImage("result", kResultArea);
  std::printf("  \"buttons\": [");
  const char* separator = "\n";
  for (const ProgramButton& button : kProgramButtons) {
    std::printf(
        "%s    {\"name\": \"%s\", \"caption\": \"%s\", \"shows\": \"%s\", "
        "\"transform\": \"%s\", ",
        separator, button.name, button.caption, button.shows, button.transform_name);
    PrintBounds("bounds", button.bounds);
    std::printf("}");
    separator = ",\n";
  }
  std::printf("\n  ]\n}\n");
}

// One area's size, as --shows prints it.
void PrintSize(const char* key, const PictureColours& picture) {
  std::printf("\"%s\": {\"width\": %d, \"height\": %d}", key, picture.width, picture.height);
}

std::string RgbBytes(const PictureColours& picture) {
  std::string bytes;
  bytes.reserve(3 * picture.pixels.size());
  for (const Pixel32 pixel : picture.pixels) {
    bytes += {static_cast<char>(RedOf(pixel)), static_cast<char>(GreenOf(pixel)),
              static_cast<char>(BlueOf(pixel))};
  }
  return bytes;
}

void PrintShows(const std::vector<std::string>& names) {
  Presses presses;
  for (const std::string& name : names)
    presses.emplace_back(ButtonNamed(name));
  const WindowShows shows = WindowAfter(presses);
#ifdef _WIN32
  // No line end may become CR LF among the pixels.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::printf("{");
  PrintSize("picture", shows.picture);
  std::printf(", ");
  if (shows.result)
    PrintSize("result", *shows.result);
  else
    std::printf("\"result\": null");
  std::printf("}\n");
  std::string pixels = RgbBytes(shows.picture);
  if (shows.result)
    pixels += RgbBytes(*shows.result);
  std::fwrite(pixels.data(), 1, pixels.size(), stdout);
  if (std::fflush(stdout) != 0)
    throw std::runtime_error("cannot write the pixels");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    PrintTable();
    return 0;
  }
  if (arguments[0] != "--shows") {
    std::fprintf(stderr, "Usage: print_program_table [--shows [BUTTON...]]\n");
    return 2;
  }
  try {
    PrintShows({arguments.begin() + 1, arguments.end()});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "print_program_table: %s\n", error.what());
    return 1;
  }
  return 0;
}
