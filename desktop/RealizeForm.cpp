#include "desktop/RealizeForm.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "desktop/TApplication.h"
#include "desktop/TButton.h"
#include "desktop/TForm.h"
#include "desktop/TImage.h"

namespace {

[[noreturn]] void ThrowUnknownControl(const TComponent& component) {
  throw Exception("The window cannot show its part '" + component.GetName() +
                  "': this version of the program has no face for that kind of control.");
}

// Where a toolkit's Tab follows the creation order, as Windows' does, making the buttons last
// and in their tab order gives the tab order without more ado.
std::vector<TControl*> ControlsInCreationOrder(const TForm& form) {
  std::vector<TControl*> others;
  std::vector<TButton*> buttons;
  for (int i = 0; i < form.GetComponentCount(); ++i) {
    TComponent& component = form.GetComponent(i);
    // Components that are no controls match none of the three tests and get no face.
    if (auto* button = dynamic_cast<TButton*>(&component))
      buttons.push_back(button);
    else if (auto* image = dynamic_cast<TImage*>(&component))
      others.push_back(image);
    else if (dynamic_cast<TControl*>(&component) != nullptr)
      ThrowUnknownControl(component);
  }
  // Stable, so equal tab orders keep component order: buttons with orders 2, 0, 2 come out as
  // second, first, third.
  std::stable_sort(buttons.begin(), buttons.end(), [](const TButton* a, const TButton* b) {
    return a->GetTabOrder() < b->GetTabOrder();
  });
  others.insert(others.end(), buttons.begin(), buttons.end());
  return others;
}

std::function<void()> PressHandler(TButton& button, TApplication& application) {
  // HandleEvent shows an Exception; whatever else escapes is held by the guard, which ends the
  // loop. Button and application are captured by reference and must outlive the handler.
  return [&button, &application] {
    application.GetEventGuard().Run([&] { application.HandleEvent([&] { button.Click(); }); });
  };
}

// Gives `control` the face just made for it, showing what the control holds now: the model tells
// a face only what changes from then on.
template <class Face>
Face& Realize(TControl& control, std::unique_ptr<Face> made) {
  Face& face = *made;
  control.SetFace(std::move(made));
  face.BoundsChanged();
  face.ContentChanged();
  return face;
}

}  // namespace

void RealizeForm(TForm& form, TApplication& application) {
  const std::vector<TControl*> controls = ControlsInCreationOrder(form);
  Backend& backend = application.GetBackend();
  FormFace& face = Realize(form, backend.MakeFormFace(form, application.GetEventGuard()));
  std::vector<const TControl*> tab_stops;
  for (TControl* control : controls) {
    if (auto* button = dynamic_cast<TButton*>(control)) {
      Realize(*button, backend.MakeButtonFace(*button, face, PressHandler(*button, application)));
      tab_stops.push_back(button);
    } else {
      auto& image = static_cast<TImage&>(*control);
      Realize(image, backend.MakeImageFace(image, face));
    }
  }
  face.OrderTabStops(tab_stops);
}

Exception NotRealizedError(const TControl& control) {
  return Exception("The control '" + control.GetName() +
                   "' has no window yet: create its form through the application first.");
}
