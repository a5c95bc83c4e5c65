#pragma once

#include <cstddef>
#include <memory>

// Hands a block back to the pool of pixel memory, or frees it.
struct PixelMemoryRelease {
  std::size_t bytes = 0;
  void operator()(std::byte* block) const noexcept;
};

// The pixels of one bitmap, or of several that were assigned from one another: they share one
// block until one of them writes, which first takes a block of its own.
using PixelMemory = std::shared_ptr<std::byte[]>;

// Every bitmap takes its pixels from here, so that running out of memory always becomes an
// EOutOfMemory and tests can make the N-th allocation fail. The content of a new block is
// undefined; zero bytes are no block at all, and no allocation.
//
// A click makes and drops blocks of the same few sizes, and fresh memory of picture size costs
// the kernel's page faults on every first touch, so the last few dropped blocks are kept and
// handed out again for the same size. The program has one thread; so does this pool.
PixelMemory AllocatePixelMemory(std::size_t bytes);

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
