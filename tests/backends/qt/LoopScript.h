#pragma once

#include <QTimer>
#include <cstddef>
#include <functional>
#include <vector>

namespace qt_test {

// What a person does while the program's message loop runs: each step on its own turn of the
// loop, so that the loop must go on for the next one to happen. A step that raises fails the
// test. A loop that has not ended a few seconds after the last step is failed and ended, so that
// no test waits forever. Nothing runs once the script is gone.
class LoopScript {
 public:
  explicit LoopScript(std::vector<std::function<void()>> steps);
  LoopScript(const LoopScript&) = delete;
  LoopScript& operator=(const LoopScript&) = delete;

  bool Finished() const { return next_ == steps_.size(); }

 private:
  void RunNext();

  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  QTimer step_timer_;
  QTimer deadline_;
};

}  // namespace qt_test
