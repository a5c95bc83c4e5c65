#pragma once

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

 private:
  const TControl& control_;
  int element_;
};

}  // namespace web_backend
