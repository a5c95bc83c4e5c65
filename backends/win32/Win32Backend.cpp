#include "backends/win32/Win32Backend.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "backends/win32/ButtonFace.h"
#include "backends/win32/FormFace.h"
#include "backends/win32/ImageFace.h"
#include "backends/win32/MessageLoop.h"
#include "backends/win32/Win32Text.h"
#include "desktop/TApplication.h"
#include "desktop/TButton.h"
#include "desktop/TForm.h"
#include "desktop/TImage.h"

namespace {

// Windows' z-order is the creation order, and Tab follows it: the buttons come last, in their
// tab order.
std::vector<TControl*> ControlsInCreationOrder(const TForm& form) {
  std::vector<TControl*> others;
  std::vector<TButton*> buttons;
  for (int i = 0; i < form.GetComponentCount(); ++i) {
    TComponent& component = form.GetComponent(i);
    if (auto* button = dynamic_cast<TButton*>(&component))
      buttons.push_back(button);
    else if (auto* control = dynamic_cast<TControl*>(&component))
      others.push_back(control);
  }
  std::stable_sort(buttons.begin(), buttons.end(), [](const TButton* a, const TButton* b) {
    return a->GetTabOrder() < b->GetTabOrder();
  });
  others.insert(others.end(), buttons.begin(), buttons.end());
  return others;
}

class Win32Backend final : public Backend {
 public:
  explicit Win32Backend(MessageSink messages) : messages_(std::move(messages)) {}

  void Initialize() override {
    // The button class of Common Controls 6, which the manifest asks for: buttons in the
    // system's visual style. Without it they are still buttons, drawn the classic way.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    FormFace::RegisterWindowClass();
    ImageFace::RegisterWindowClass();
  }

  void Realize(TForm& form, TApplication& application) override {
    auto owned_face = std::make_unique<FormFace>(form, application, loop_);
    FormFace& face = *owned_face;
    form.SetFace(std::move(owned_face));
    const ParentWindow parent = face.AsParent();
    // Ids 1 to 11 are the dialog manager's IDOK, IDCANCEL and so on: Enter and Escape would
    // press a control that bore one.
    int id = 100;
    for (TControl* control : ControlsInCreationOrder(form)) {
      if (auto* image = dynamic_cast<TImage*>(control)) {
        image->SetFace(std::make_unique<ImageFace>(*image, parent, id, loop_));
      } else if (auto* button = dynamic_cast<TButton*>(control)) {
        button->SetFace(std::make_unique<ButtonFace>(*button, parent, id));
      } else {
        throw Exception("The window \"" + form.GetCaption() + "\" holds " + control->GetName() +
                        ", a kind of control that this program cannot show.");
      }
      ++id;
    }
    if (!IsWindow(main_window_))
      main_window_ = face.Handle();
  }

  void Run(TForm& main_form) override {
    HWND window = Win32WindowOf(main_form);
    if (window == nullptr || !IsWindow(window))
      throw Exception("The window \"" + main_form.GetCaption() + "\" is not there to show.");
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    loop_.Run(window);
  }

  void ShowMessage(std::string_view text) override {
    if (messages_) {
      messages_(text);
      return;
    }
    HWND owner = IsWindow(main_window_) ? main_window_ : nullptr;
    MessageBoxW(owner, Utf16Lenient(text).c_str(), L"mirror-gray", MB_OK | MB_ICONERROR);
  }

 private:
  MessageSink messages_;
  MessageLoop loop_;
  // The owner of message boxes: the first window realized, while it exists.
  HWND main_window_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() {
  return MakeWin32Backend(nullptr);
}

std::unique_ptr<Backend> MakeWin32Backend(MessageSink messages) {
  return std::make_unique<Win32Backend>(std::move(messages));
}

HWND Win32WindowOf(const TControl& control) {
  const auto* face = dynamic_cast<const WindowFace*>(control.GetFace());
  return face != nullptr ? face->Handle() : nullptr;
}
