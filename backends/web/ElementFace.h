#pragma once

#include <array>
#include <optional>

#include "desktop/ControlFace.h"
#include "desktop/TControl.h"

namespace web_backend {

// A control's face that is one element of the page, removed with the face.
class ElementFace : public virtual ControlFace {
 public:
  ~ElementFace() override;
  ElementFace(const ElementFace&) = delete;
  ElementFace& operator=(const ElementFace&) = delete;

  int Handle() const { return element_; }

  // Puts the element at the control's bounds.
  void BoundsChanged() override;

 protected:
  ElementFace(const TControl& control, int element) : control_(control), element_(element) {}
  const TControl& GetControl() const { return control_; }

  // Puts the element at these bounds, unless it is there already: each placing lays the whole
  // form out again, and a press sets the result's size to the one it has.
  void Place(int left, int top, int width, int height);

 private:
  const TControl& control_;
  int element_;
  std::optional<std::array<int, 4>> placed_;
};

}  // namespace web_backend
