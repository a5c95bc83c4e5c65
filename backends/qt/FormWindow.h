#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>
#include <functional>

namespace qt_backend {

// A form's top-level window. A form's bounds are its outer ones, frame included, while Qt sizes
// the client area; the window manager's frame is known only once the window is on screen, so the
// client size is fitted again when the frame first shows up.
class FormWindow : public QWidget {
 public:
  void SetOuterBounds(const QRect& outer);

  // Told when the window has been closed.
  std::function<void()> OnClosed;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QMargins FrameMargins() const;
  bool FrameAppeared() const;
  void Fit();

  QRect outer_;
  QMargins fitted_frame_;
  bool framed_ = false;
};

}  // namespace qt_backend
