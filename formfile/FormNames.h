#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/TForm.h"

// The names a definition gives to values of the model: colours, truth values, character sets
// and font styles. Each raises an Exception listing what it knows when the name is not one.
TColor ColourNamed(std::string_view name);
bool BooleanNamed(std::string_view name);
std::uint8_t CharsetNamed(std::string_view name);
TFontStyles FontStylesNamed(const std::vector<std::string>& elements);

// The names of a table's entries as a message lists them: "a, b, c".
template <class Entry>
std::string NamesOf(std::span<const Entry> entries) {
  std::string names;
  for (const Entry& entry : entries)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}
