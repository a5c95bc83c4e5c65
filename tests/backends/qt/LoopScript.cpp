#include "tests/backends/qt/LoopScript.h"

#include <chrono>

LoopScript::LoopScript(std::vector<std::function<void()>> steps, std::function<void()> give_up)
    : steps_(std::move(steps)) {
  using namespace std::chrono_literals;
  QObject::connect(&step_timer_, &QTimer::timeout, &step_timer_, [this] { RunNext(); });
  QObject::connect(&deadline_, &QTimer::timeout, &deadline_, std::move(give_up));
  step_timer_.start(0ms);
  deadline_.setSingleShot(true);
  deadline_.start(10s);
}

void LoopScript::RunNext() {
  if (Finished()) {
    step_timer_.stop();
    return;
  }
  steps_[next_++]();
}
