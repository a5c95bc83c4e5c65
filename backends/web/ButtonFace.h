#pragma once

#include <functional>

#include "backends/web/ElementFace.h"
#include "backends/web/FormElementFace.h"
#include "desktop/TButton.h"

namespace web_backend {

// A push button: a <button> element, which mouse, touch, Space and Enter all press.
class ButtonFace final : public ElementFace {
 public:
  ButtonFace(const TButton& button, FormElementFace& form, std::function<void()> pressed);

  void ContentChanged() override;
  void Press() const { pressed_(); }

 private:
  const TButton& button_;
  std::function<void()> pressed_;
};

}  // namespace web_backend
