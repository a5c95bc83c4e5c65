#include "backends/web/ButtonFace.h"

#include "backends/web/Page.h"

namespace web_backend {

ButtonFace::ButtonFace(const TButton& button, FormElementFace& form, std::function<void()> pressed)
    : ElementFace(button, mirror_gray_make_button(form.Handle(), button.GetName().c_str(), this)),
      button_(button),
      pressed_(std::move(pressed)) {}

// A button element shows its text as written: an ampersand is no accelerator mark there.
void ButtonFace::ContentChanged() {
  mirror_gray_set_text(Handle(), button_.GetCaption().c_str());
}

}  // namespace web_backend
