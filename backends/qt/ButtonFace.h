#pragma once

#include <QPushButton>
#include <functional>

#include "backends/qt/FormWidgetFace.h"
#include "backends/qt/WidgetFace.h"
#include "desktop/TButton.h"

namespace qt_backend {

// A button control's face: a push button showing the caption, which tells `pressed` each time
// it is pressed, by mouse or by keyboard.
class ButtonFace : public WidgetFace {
 public:
  ButtonFace(const TButton& button, FormWidgetFace& form, std::function<void()> pressed);

  void ContentChanged() override;

 private:
  QPushButton* GetButton() const { return static_cast<QPushButton*>(GetWidget()); }
};

}  // namespace qt_backend
