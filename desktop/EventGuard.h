#pragma once

#include <exception>
#include <functional>
#include <utility>

// Keeps exceptions out of a native event loop, through which none may unwind: what escapes the
// work it runs is held, the loop is asked to end, and whoever ran the loop raises it again. Only
// the first is held: it is the cause, and later ones are likely its consequences.
class EventGuard {
 public:
  // `end_loop` asks the running loop to end; it must not throw.
  explicit EventGuard(std::function<void()> end_loop) : end_loop_(std::move(end_loop)) {}

  // What `work` returns, or a value-initialised result when something escaped it.
  template <class Work>
  auto Run(Work&& work) noexcept -> decltype(work()) {
    try {
      return std::forward<Work>(work)();
    } catch (...) {
      Escaped(std::current_exception());
      return decltype(work())();
    }
  }

  // Raises what escaped since the last call, if anything did.
  void RethrowPending();

 private:
  void Escaped(std::exception_ptr exception) noexcept;

  std::function<void()> end_loop_;
  std::exception_ptr pending_;
};
