#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace win32_test {

// What a person does while the program's message loop runs: each step on its own turn of the
// loop, once the messages that the step before left (clicks, keys, repaints) are handled, so the
// loop must go on for the next one to happen. A step that raises fails the test. A loop that has
// not ended a few seconds after the last step is failed and ended, so that no test waits
// forever. One script at a time; nothing runs once it is gone.
class LoopScript {
 public:
  explicit LoopScript(std::vector<std::function<void()>> steps);
  ~LoopScript();
  LoopScript(const LoopScript&) = delete;
  LoopScript& operator=(const LoopScript&) = delete;

  bool Finished() const { return next_ == steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  static void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD);
  void RunNext();

  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  UINT_PTR timer_ = 0;
  UINT_PTR deadline_ = 0;
};

}  // namespace win32_test
