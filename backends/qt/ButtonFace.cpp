#include "backends/qt/ButtonFace.h"

#include "backends/qt/QtText.h"

namespace {

// A lone '&' would make the next letter an accelerator; captions here are shown as written.
QString WithoutAccelerators(QString caption) {
  return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

ButtonFace::ButtonFace(const TButton& button, QWidget& parent, std::function<void()> pressed)
    : WidgetFace(button, new QPushButton(&parent)) {
  QObject::connect(GetButton(), &QPushButton::clicked, GetButton(),
                   [pressed = std::move(pressed)] { pressed(); });
}

void ButtonFace::ContentChanged() {
  if (QPushButton* button = GetButton()) {
    const auto& model = static_cast<const TButton&>(GetControl());
    button->setText(WithoutAccelerators(ToQString(model.GetCaption())));
  }
}
