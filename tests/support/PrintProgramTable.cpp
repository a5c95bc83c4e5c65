// Prints the table of the program's window as JSON, for the tests that cannot include it. The
// table's texts hold no quotes, backslashes or control characters, so they print as they are.

#include <cstdio>

#include "tests/support/ProgramTable.h"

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

}  // namespace

int main() {
  std::printf("{\n  \"caption\": \"%.*s\",\n  ", static_cast<int>(kFormCaption.size()),
              kFormCaption.data());
  PrintBounds("bounds", kFormBounds);
  std::printf(",\n");
  PrintImage("picture", kPictureArea);
  PrintImage("result", kResultArea);
  std::printf("  \"buttons\": [");
  const char* separator = "\n";
  for (const ProgramButton& button : kProgramButtons) {
    std::printf("%s    {\"name\": \"%s\", \"caption\": \"%s\", \"transform\": \"%s\", ", separator,
                button.name, button.caption, button.transform_name);
    PrintBounds("bounds", button.bounds);
    std::printf("}");
    separator = ",\n";
  }
  std::printf("\n  ]\n}\n");
  return 0;
}
