#include "backends/qt/FormWindow.h"

#include <QCloseEvent>
#include <QWindow>

namespace qt_backend {

void FormWindow::SetOuterBounds(const QRect& outer) {
  outer_ = outer;
  Fit();
}

bool FormWindow::event(QEvent* event) {
  const bool may_bring_frame = event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::Show;
  if (may_bring_frame && FrameAppeared())
    Fit();
  return QWidget::event(event);
}

// Only the first frame counts: later changes come from the user or the window manager, such as
// maximizing, which drops the frame and must not be undone here.
bool FormWindow::FrameAppeared() const {
  return !framed_ && FrameMargins() != fitted_frame_;
}

void FormWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && OnClosed)
    OnClosed();
}

QMargins FormWindow::FrameMargins() const {
  const QWindow* window = windowHandle();
  return window != nullptr ? window->frameMargins() : QMargins();
}

void FormWindow::Fit() {
  fitted_frame_ = FrameMargins();
  framed_ = !fitted_frame_.isNull();
  const QSize frame(fitted_frame_.left() + fitted_frame_.right(),
                    fitted_frame_.top() + fitted_frame_.bottom());
  // A window's position is that of its frame, its size that of what the frame holds.
  move(outer_.topLeft());
  resize(outer_.size() - frame);
}

}  // namespace qt_backend
