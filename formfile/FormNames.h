#pragma once

#include <cstdint>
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
