#pragma once

#include <QtGlobal>

namespace qt_backend {

// Qt writes notices of its own to the terminal, and some come on every good start, about what Qt
// has already dealt with by itself. A program that starts well says nothing, so while one of
// these lives those notices are dropped. All else that Qt says still reaches the terminal: its
// warnings of real trouble, and above all the reason it gives before it aborts.
class QuietQtNotices {
 public:
  QuietQtNotices();
  ~QuietQtNotices();
  QuietQtNotices(const QuietQtNotices&) = delete;
  QuietQtNotices& operator=(const QuietQtNotices&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace qt_backend
