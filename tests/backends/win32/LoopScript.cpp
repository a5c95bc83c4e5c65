/*
 * Feeds test steps into a running message loop from a thread timer: Tick finds the live script
 * through running_script, and RunNext runs one step per timer message. Taking the last step swaps
 * that timer for a deadline, which fails the test and posts WM_QUIT if the script still lives
 * then.
 */
#include "tests/backends/win32/LoopScript.h"

#include <gtest/gtest.h>

#include <exception>

namespace win32_test {

namespace {

LoopScript* running_script = nullptr;

}  // namespace

LoopScript::LoopScript(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
  running_script = this;
  // A thread timer's WM_TIMER comes only when no other message waits.
  timer_ = SetTimer(nullptr, 0, 10, &LoopScript::Tick);
  if (timer_ == 0)
    ADD_FAILURE() << "no timer for the loop script";
}

LoopScript::~LoopScript() {
  KillTimer(nullptr, timer_);
  KillTimer(nullptr, deadline_);
  running_script = nullptr;
}

void CALLBACK LoopScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (running_script != nullptr)
    running_script->RunNext();
}

void CALLBACK LoopScript::GiveUp(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  ADD_FAILURE() << "the message loop did not end after the last step";
  PostQuitMessage(0);
}

void LoopScript::RunNext() {
  if (Finished())
    return;
  // Advanced before the step runs, so Finished() is already true inside the last step and a step
  // that pumps messages cannot start itself again.
  const std::size_t step = next_++;
  if (Finished()) {
    KillTimer(nullptr, timer_);
    deadline_ = SetTimer(nullptr, 0, 5000, &LoopScript::GiveUp);
  }
  // Runs inside DispatchMessage, which nothing may unwind through.
  try {
    steps_[step]();
  } catch (const std::exception& exception) {
    ADD_FAILURE() << "step " << step + 1 << " raised: " << exception.what();
  }
}

}  // namespace win32_test
