#pragma once

#include <functional>
#include <string>

#include "desktop/TControl.h"

// An event handler, told which object sent the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A push button with a caption (UTF-8) and a place in the tab order.
class TButton : public TControl {
 public:
  using TControl::TControl;

  const std::string& GetCaption() const { return caption_; }
  void SetCaption(std::string caption);
  int GetTabOrder() const { return tab_order_; }
  void SetTabOrder(int tab_order) { tab_order_ = tab_order; }

  // What a press of the button does. Exceptions pass through to whoever dispatched the press.
  void Click();

  TNotifyEvent OnClick;

 private:
  std::string caption_;
  int tab_order_ = 0;
};
