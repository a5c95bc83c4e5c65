/*
 * Makes the form's window first, since the faces of its images and buttons take that window as
 * their parent, then walks the form's components in order and gives each image and button its
 * face. Buttons are gathered on the way, and the tab order is set after the walk, when they all
 * have widgets to link. A control of another kind ends the walk with an exception; a component
 * that is no control is passed over.
 */
#include "backends/qt/RealizeForm.h"

#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "backends/qt/ButtonFace.h"
#include "backends/qt/FormFace.h"
#include "backends/qt/ImageFace.h"
#include "desktop/Exception.h"
#include "desktop/TImage.h"

namespace {

// The face starts out showing what the control holds now; from here on the model tells it.
void Attach(TControl& control, std::unique_ptr<ControlFace> face) {
  // Taken before the move, after which `face` can no longer be used to reach the object.
  ControlFace& attached = *face;
  control.SetFace(std::move(face));
  attached.BoundsChanged();
  attached.ContentChanged();
}

// The handler captures by reference, so the button, the application and the guard must outlive its
// last call.
std::function<void()> PressHandler(TButton& button, TApplication& application, EventGuard& guard) {
  return [&button, &application, &guard] {
    guard.Run([&] { application.HandleEvent([&] { button.Click(); }); });
  };
}

// Tab goes through the buttons by their tab order, and the first of them has the focus when
// the window opens.
void ApplyTabOrder(std::vector<const TButton*> buttons) {
  // Equal tab orders keep the order of the form's components: orders 1, 0, 1 give the second,
  // first, third button.
  std::stable_sort(buttons.begin(), buttons.end(), [](const TButton* a, const TButton* b) {
    return a->GetTabOrder() < b->GetTabOrder();
  });
  for (std::size_t i = 1; i < buttons.size(); ++i)
    QWidget::setTabOrder(&QtWidgetOf(*buttons[i - 1]), &QtWidgetOf(*buttons[i]));
  if (!buttons.empty())
    QtWidgetOf(*buttons.front()).setFocus();
}

[[noreturn]] void ThrowUnknownControl(const TComponent& component) {
  throw Exception("The window cannot show its part '" + component.GetName() +
                  "': this version of the program has no face for that kind of control.");
}

}  // namespace

void RealizeForm(TForm& form, TApplication& application, EventGuard& guard) {
  Attach(form, std::make_unique<FormFace>(form));
  QWidget& window = QtWindowOf(form);
  std::vector<const TButton*> buttons;
  for (int index = 0; index < form.GetComponentCount(); ++index) {
    TComponent& component = form.GetComponent(index);
    if (auto* image = dynamic_cast<TImage*>(&component)) {
      Attach(*image, std::make_unique<ImageFace>(*image, window));
    } else if (auto* button = dynamic_cast<TButton*>(&component)) {
      Attach(*button, std::make_unique<ButtonFace>(*button, window,
                                                   PressHandler(*button, application, guard)));
      buttons.push_back(button);
    } else if (dynamic_cast<TControl*>(&component) != nullptr) {
      ThrowUnknownControl(component);
    }
  }
  ApplyTabOrder(std::move(buttons));
}
