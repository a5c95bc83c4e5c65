#include "backends/qt/EventGuard.h"

#include <QCoreApplication>
#include <utility>

void EventGuard::Run(const std::function<void()>& slot) noexcept {
  try {
    slot();
  } catch (...) {
    // The first one is the cause; later ones are likely its consequences.
    if (!pending_)
      pending_ = std::current_exception();
    // Unlike quit(), exit() cannot be refused by a window that declines to close.
    QCoreApplication::exit(1);
  }
}

void EventGuard::RethrowPending() {
  if (pending_)
    std::rethrow_exception(std::exchange(pending_, nullptr));
}
