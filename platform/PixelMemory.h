#pragma once

#include <cstddef>
#include <memory>

// Every bitmap takes its pixels from here, so that running out of memory always becomes an
// EOutOfMemory and tests can make the N-th allocation fail.
std::unique_ptr<std::byte[]> AllocatePixelMemory(std::size_t bytes);

// While one of these lives, the allocation numbered `failing_allocation` (1 = the next one)
// fails as if memory had run out. Allocations are counted from the guard's creation.
class PixelAllocationFailure {
 public:
  explicit PixelAllocationFailure(int failing_allocation);
  ~PixelAllocationFailure();
  PixelAllocationFailure(const PixelAllocationFailure&) = delete;
  PixelAllocationFailure& operator=(const PixelAllocationFailure&) = delete;

  // How many allocations have been asked for since the guard was made.
  int AllocationsSeen() const;
};
