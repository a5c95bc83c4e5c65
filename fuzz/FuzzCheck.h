#pragma once

#include <cstdio>
#include <cstdlib>

// A property that held for every input so far does not hold for this one: libFuzzer keeps the
// input when the process aborts, which an Exception would not make it do.
inline void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}
