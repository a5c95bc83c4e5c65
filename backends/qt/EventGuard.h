#pragma once

#include <exception>
#include <functional>

// Keeps exceptions out of Qt's event loop, through which none may pass: whatever a slot lets
// escape is held here, the loop is asked to end, and the one who started it raises it again.
class EventGuard {
 public:
  void Run(const std::function<void()>& slot) noexcept;
  // Raises what a slot let escape since the last call, if anything did.
  void RethrowPending();

 private:
  std::exception_ptr pending_;
};
