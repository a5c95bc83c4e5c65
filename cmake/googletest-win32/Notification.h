#pragma once

// GoogleTest's own Notification waits on std::condition_variable, which the win32 thread flavour
// of MinGW's libstdc++ does not have; this one waits on a Windows event instead. Included ahead
// of every source that sees GoogleTest, which then takes it as provided.
#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
 public:
  Notification();
  ~Notification();
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify();
  void WaitForNotification();

 private:
  void* event_;
};

}  // namespace testing::internal
