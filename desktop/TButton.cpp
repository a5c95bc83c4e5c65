/*
 * Stores a button's caption and tells its face of the change, and passes a press to the handler
 * when one is set.
 */
#include "desktop/TButton.h"

void TButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  ContentChanged();
}

void TButton::Click() {
  if (OnClick)
    OnClick(this);
}
