#pragma once

#include <QTimer>
#include <cstddef>
#include <functional>
#include <vector>

// What a person does while the program's message loop runs: each step on its own turn of the
// loop, so that the loop must go on for the next one to happen. Should the loop stall, `give_up`
// runs after a few seconds, so that no test waits forever. Nothing runs once the script is gone.
class LoopScript {
 public:
  LoopScript(std::vector<std::function<void()>> steps, std::function<void()> give_up);

  bool Finished() const { return next_ == steps_.size(); }

 private:
  void RunNext();

  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  QTimer step_timer_;
  QTimer deadline_;
};
