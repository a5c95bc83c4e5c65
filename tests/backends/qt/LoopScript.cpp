/*
 * Plays the steps from a repeating timer with no delay, one per timeout, then hands over to a
 * single-shot timer that limits how long the loop may still run.
 */
#include "tests/backends/qt/LoopScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <exception>

namespace qt_test {

LoopScript::LoopScript(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
  using namespace std::chrono_literals;
  QObject::connect(&step_timer_, &QTimer::timeout, &step_timer_, [this] { RunNext(); });
  QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [] {
    ADD_FAILURE() << "the message loop did not end after the last step";
    // Every loop, a modal box's too.
    QCoreApplication::exit(0);
  });
  step_timer_.start(0ms);
  deadline_.setSingleShot(true);
}

void LoopScript::RunNext() {
  using namespace std::chrono_literals;
  if (Finished())
    return;
  // Moved on before the step runs: a step may open a loop of its own, where the timer fires again
  // and must find the next step.
  const std::size_t step = next_++;
  // Done before the last step is called, so the deadline also covers a last step that blocks.
  if (Finished()) {
    step_timer_.stop();
    deadline_.start(5s);
  }
  // Runs inside Qt's event loop, which nothing may unwind through.
  try {
    steps_[step]();
  } catch (const std::exception& exception) {
    ADD_FAILURE() << "step " << step + 1 << " raised: " << exception.what();
  }
}

}  // namespace qt_test
