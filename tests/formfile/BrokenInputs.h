#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Resources.h"

// The broken inputs that the readers' tests and the fuzzers' seeds share, as
// tests/formfile/broken-inputs.txt lists them (its head says how).

// A whole definition for the text reader.
struct ListedText {
  std::string text;
  // How the message begins, or nothing when the text reads.
  std::optional<std::string> says;
};

// A change to the program's own definition: `at`, found once in it, becomes `becomes`.
struct DefinitionChange {
  std::string at;
  std::string becomes;
  // How the message begins after "Line N: ", or nothing when the changed definition loads.
  std::optional<std::string> says;
  // The message's line, counted from the line on which `at` begins.
  int lines_after_at = 0;
};

// A small BMP file as a careful writer makes it, then spoiled.
struct BrokenBitmap {
  enum class Spoil { kCut, kCutFromEnd, kByte, kU16, kU32 };
  std::string name;
  int bits_per_pixel = 24;
  bool top_down = false;
  Spoil spoil = Spoil::kCut;
  std::size_t at = 0;       // the size kept, the bytes cut off the end, or where to write
  std::uint32_t value = 0;  // what to write, little-endian
  std::string says;
};

struct BrokenInputs {
  std::vector<ListedText> texts;
  std::vector<DefinitionChange> definition_changes;
  std::vector<BrokenBitmap> bitmaps;
};

// Reads the list; raises std::runtime_error naming the line of the list it cannot read.
BrokenInputs ReadBrokenInputs(std::string_view list);
// The list as a test embeds it, under the name BROKEN_INPUTS.
BrokenInputs ReadBrokenInputs(const ResourceStore& resources);

// The definition with `change` made in it; raises std::runtime_error when its `at` is not found
// exactly once.
std::string Changed(std::string_view definition, const DefinitionChange& change);

// The message the loader gives for `change`, as far as the list says it.
std::string ExpectedMessage(std::string_view definition, const DefinitionChange& change);
