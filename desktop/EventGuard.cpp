#include "desktop/EventGuard.h"

void EventGuard::RethrowPending() {
  if (pending_)
    std::rethrow_exception(std::exchange(pending_, nullptr));
}

void EventGuard::Escaped(std::exception_ptr exception) noexcept {
  if (!pending_)
    pending_ = std::move(exception);
  // A loop asked twice ends once; asking again ends one that started since.
  end_loop_();
}
