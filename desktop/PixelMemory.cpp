#include "desktop/PixelMemory.h"

#include <array>
#include <new>
#include <string>
#include <utility>

#include "desktop/Exception.h"

namespace {

// Test seam state.
int failing_allocation = 0;
int allocations_seen = 0;

// Every block starts on a cache line, so that where the allocator puts it cannot decide how fast
// the kernels run: a copy between blocks runs half as fast again when its target is 16 bytes off
// its source's alignment, and the row functions' vectors stay within lines (bench/LayoutSweep).
constexpr std::align_val_t kAlignment{64};

std::byte* NewBlock(std::size_t bytes) {
  return static_cast<std::byte*>(::operator new[](bytes, kAlignment));
}

void DeleteBlock(std::byte* block) noexcept {
  ::operator delete[](block, kAlignment);
}

[[noreturn]] void ThrowOutOfMemory(std::size_t bytes) {
  throw EOutOfMemory("Not enough memory for a picture of " + std::to_string(bytes / 1024) +
                     " KiB. Close other programs and try again.");
}

// The blocks dropped last. A click drops two, the block that the working copy is sized into before
// it shares the picture's and the old result, and takes two of those sizes again; so a click at an
// unchanged size asks the system for nothing, with room to spare for a second size.
class DroppedBlocks {
 public:
  ~DroppedBlocks() {
    for (Block& block : blocks_)
      DeleteBlock(block.memory);
  }

  std::byte* Take(std::size_t bytes) {
    for (Block& block : blocks_) {
      if (block.memory != nullptr && block.bytes == bytes)
        return std::exchange(block.memory, nullptr);
    }
    return nullptr;
  }

  // Keeps `memory` in the slots in turn, freeing what the slot held.
  void Keep(std::byte* memory, std::size_t bytes) noexcept {
    Block& oldest = blocks_[next_];
    DeleteBlock(oldest.memory);
    oldest = {memory, bytes};
    next_ = (next_ + 1) % blocks_.size();
  }

 private:
  struct Block {
    std::byte* memory = nullptr;
    std::size_t bytes = 0;
  };
  std::array<Block, 4> blocks_{};
  std::size_t next_ = 0;
};

DroppedBlocks& Dropped() {
  static DroppedBlocks dropped;
  return dropped;
}

}  // namespace

void PixelMemoryRelease::operator()(std::byte* block) const noexcept {
  if (block != nullptr)
    Dropped().Keep(block, bytes);
}

PixelMemory AllocatePixelMemory(std::size_t bytes) {
  // A bitmap without pixels needs no memory, so it can never be short of it: only real
  // allocations are counted and can be made to fail.
  if (bytes == 0)
    return {};
  ++allocations_seen;
  if (allocations_seen == failing_allocation)
    ThrowOutOfMemory(bytes);
  try {
    std::byte* block = Dropped().Take(bytes);
    if (block == nullptr)
      block = NewBlock(bytes);
    // Where the owners' count finds no memory, shared_ptr hands the block to the release first.
    return PixelMemory(block, PixelMemoryRelease{bytes});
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
