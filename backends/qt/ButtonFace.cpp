#include "backends/qt/ButtonFace.h"

#include <string_view>

#include "backends/qt/QtText.h"
#include "desktop/Caption.h"

namespace qt_backend {

ButtonFace::ButtonFace(const TButton& button, FormWidgetFace& form, std::function<void()> pressed)
    : WidgetFace(button, new QPushButton(&form.GetWindow())) {
  // Enter presses the focused button, as on Windows and the page; outside a dialog Qt leaves
  // Enter to default buttons.
  GetButton()->setAutoDefault(true);
  QObject::connect(GetButton(), &QPushButton::clicked, GetButton(),
                   [pressed = std::move(pressed)] { pressed(); });
}

void ButtonFace::ContentChanged() {
  if (QPushButton* button = GetButton()) {
    const auto& model = static_cast<const TButton&>(GetControl());
    button->setText(ToQString(WithoutAccelerators(std::string_view(model.GetCaption()))));
  }
}

}  // namespace qt_backend
