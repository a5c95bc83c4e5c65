#pragma once

#include <string>
#include <string_view>

#include "desktop/Exception.h"

// A stored window definition that cannot be read or applied. The message starts with the line
// it concerns, so that whoever edits the definition can find the fault.
class EReadError : public Exception {
 public:
  EReadError(int line, std::string_view what)
      : Exception("Line " + std::to_string(line) + ": " + std::string(what)) {}
};
