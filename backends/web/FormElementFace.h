#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backends/web/ElementFace.h"
#include "desktop/ControlFace.h"
#include "desktop/EventGuard.h"
#include "desktop/TForm.h"

namespace web_backend {

// A form's face: a block near the top left of the page, the size of the window's client area on
// Windows at 96 DPI, in the form's colour and font. The page is the window, so the form's
// caption is the document's title and its stored position on the screen does not apply.
class FormElementFace final : public ElementFace, public FormFace {
 public:
  FormElementFace(const TForm& form, EventGuard& guard);

  void BoundsChanged() override;
  void ContentChanged() override;
  void OrderTabStops(const std::vector<const TControl*>& stops) override;

  // What the callbacks of the form's controls run through.
  EventGuard& Guard() const { return guard_; }

 private:
  const TForm& form_;
  EventGuard& guard_;
};

// `first`, where it is not empty, then the fallback families, as a CSS list of families.
std::string CssFontFamilies(std::string_view first);

}  // namespace web_backend
