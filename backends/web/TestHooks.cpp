// Only the test site has these: what its end-to-end test calls from the page to reach seams of
// the program that no visitor can.
#include <emscripten/emscripten.h>

#include <optional>
#include <stdexcept>

#include "desktop/PixelMemory.h"
#include "desktop/TApplication.h"

namespace {

std::optional<PixelAllocationFailure> failure;

}  // namespace

extern "C" {

// From now on the allocation numbered `allocation` (1 = the next one) of pixel memory fails as
// if memory had run out, until the next call; 0 makes none fail.
EMSCRIPTEN_KEEPALIVE void web_backend_fail_allocation(int allocation) {
  failure.reset();
  if (allocation > 0)
    failure.emplace(allocation);
}

// An error of no family of the program's escapes an event, as a fault would: the guard holds it
// and ends the loop, and the program ends.
EMSCRIPTEN_KEEPALIVE void web_backend_escape_from_event() {
  Application->GetEventGuard().Run([] { throw std::logic_error("escaped"); });
}

// The size of the module's memory in bytes, which only grows.
EMSCRIPTEN_KEEPALIVE double web_backend_memory_bytes() {
  constexpr double kPageBytes = 65536;
  return static_cast<double>(__builtin_wasm_memory_size(0)) * kPageBytes;
}
}
