#pragma once

#include <windows.h>

#include "backends/win32/WindowFace.h"
#include "desktop/TButton.h"

// A push button: a child window of the system's BUTTON class. Its presses reach the form's
// window as BN_CLICKED.
class ButtonFace final : public WindowFace {
 public:
  ButtonFace(const TButton& button, const ParentWindow& parent, int id);

  void ContentChanged() override;

 private:
  const TButton& button_;
};
