/*
 * Hands out pixel buffers, counting each request so that a test guard can make a chosen one fail
 * just as a real shortage would.
 */
#include "platform/PixelMemory.h"

#include <new>
#include <string>

#include "platform/Exception.h"

namespace {

// Test seam state. The program is single-threaded, like the windowing systems it runs on.
int failing_allocation = 0;
int allocations_seen = 0;

// Whole KiB, rounded down: 1,500 bytes reads as 1.
[[noreturn]] void ThrowOutOfMemory(std::size_t bytes) {
  throw EOutOfMemory("Not enough memory for a picture of " + std::to_string(bytes / 1024) +
                     " KiB. Close other programs and try again.");
}

}  // namespace

std::unique_ptr<std::byte[]> AllocatePixelMemory(std::size_t bytes) {
  ++allocations_seen;
  // The count is already at least 1 here, so the resting value 0 matches no request.
  if (allocations_seen == failing_allocation)
    ThrowOutOfMemory(bytes);
  try {
    // The bytes are left uninitialised; write before reading.
    return std::make_unique_for_overwrite<std::byte[]>(bytes);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory(bytes);
  }
}

PixelAllocationFailure::PixelAllocationFailure(int failing) {
  failing_allocation = failing;
  allocations_seen = 0;
}

PixelAllocationFailure::~PixelAllocationFailure() {
  failing_allocation = 0;
  allocations_seen = 0;
}

int PixelAllocationFailure::AllocationsSeen() const {
  return allocations_seen;
}
