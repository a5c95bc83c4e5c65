// Prints the table of the program's window as JSON, for the tests that cannot include it. The
// table's texts hold no quotes, backslashes or control characters, so they print as they are.
//
//   print_program_table                          the table
//   print_program_table --shows [BUTTON...]      what the window shows after a click on each
//                                                button named, in turn (tests/support/
//                                                ExpectedPixels.h)
//   print_program_table --results PICTURE FOLDER each button's result of PICTURE by its
//                                                transform's reference, as FOLDER/TRANSFORM.ppm
//
// --shows prints one line of JSON, {"picture": {"width": W, "height": H}, "result": null or the
// same}, then the picture's pixels and the result's, as red, green and blue bytes, rows top to
// bottom: what the tests that are no C++ hold the screen to, so that what a press shows is
// written once. PICTURE is a binary PPM (P6, 8 bits), as the results are.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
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

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Pixel32> pixels;
};

// A P6 header's next number, after the whitespace before it.
int HeaderNumber(const std::string& bytes, std::size_t& at) {
  while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
    ++at;
  int number = 0;
  const std::size_t start = at;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 6)
    number = 10 * number + (bytes[at++] - '0');
  if (at == start)
    throw std::runtime_error("a PPM header without its number");
  return number;
}

Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.rfind("P6", 0) != 0)
    throw std::runtime_error(path + " is no binary PPM");
  std::size_t at = 2;
  Picture picture;
  picture.width = HeaderNumber(bytes, at);
  picture.height = HeaderNumber(bytes, at);
  if (HeaderNumber(bytes, at) != 255)
    throw std::runtime_error(path + " has no 8-bit channels");
  ++at;  // the one whitespace after the header
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  if (bytes.size() != at + 3 * count)
    throw std::runtime_error(path + " does not hold its pixels exactly");
  for (std::size_t i = at; i < bytes.size(); i += 3) {
    picture.pixels.push_back(MakePixel(static_cast<std::uint8_t>(bytes[i + 2]),
                                       static_cast<std::uint8_t>(bytes[i + 1]),
                                       static_cast<std::uint8_t>(bytes[i]), 0xFF));
  }
  return picture;
}

void WritePpm(const std::string& path, const Picture& source, TransformReference reference) {
  const PixelGrid grid{source.pixels, source.width, source.height};
  std::string bytes =
      "P6\n" + std::to_string(source.width) + " " + std::to_string(source.height) + "\n255\n";
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const Pixel32 pixel = reference(grid, x, y);
      bytes += {static_cast<char>(RedOf(pixel)), static_cast<char>(GreenOf(pixel)),
                static_cast<char>(BlueOf(pixel))};
    }
  }
  std::ofstream out(path, std::ios::binary);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush())
    throw std::runtime_error("cannot write " + path);
}

void WriteResults(const std::string& picture_path, const std::string& folder) {
  const Picture picture = ReadPpm(picture_path);
  for (const ProgramButton& button : kProgramButtons)
    WritePpm(folder + "/" + button.transform_name + ".ppm", picture, button.reference);
}

// One area's size as JSON, then its pixels as red, green and blue bytes, rows top to bottom.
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
  const bool shows = arguments[0] == "--shows";
  if (!shows && (arguments.size() != 3 || arguments[0] != "--results")) {
    std::fprintf(
        stderr,
        "Usage: print_program_table [--shows [BUTTON...] | --results PICTURE.ppm FOLDER]\n");
    return 2;
  }
  try {
    if (shows)
      PrintShows({arguments.begin() + 1, arguments.end()});
    else
      WriteResults(arguments[1], arguments[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "print_program_table: %s\n", error.what());
    return 1;
  }
  return 0;
}
