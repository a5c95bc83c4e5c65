#include "backends/win32/Win32Backend.h"

#include <commctrl.h>

#include <utility>

#include "backends/win32/ButtonFace.h"
#include "backends/win32/FormWindowFace.h"
#include "backends/win32/ImageFace.h"
#include "backends/win32/MessageLoop.h"
#include "backends/win32/Win32Text.h"
#include "desktop/RealizeForm.h"
#include "desktop/TButton.h"
#include "desktop/TForm.h"
#include "desktop/TImage.h"

namespace win32_backend {

namespace {

class Win32Backend final : public BackendOf<FormWindowFace, ImageFace, ButtonFace> {
 public:
  Win32Backend(MessageSink messages, int show_command)
      : messages_(std::move(messages)), show_command_(show_command) {}

  // The icon comes with the window class, from the executable's own resources.
  void Initialize(const ResourceStore&) override {
    // The button class of Common Controls 6, which the manifest asks for: buttons in the
    // system's visual style. Without it they are still buttons, drawn the classic way.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    FormWindowFace::RegisterWindowClass();
    ImageFace::RegisterWindowClass();
  }

  std::unique_ptr<FormFace> MakeFormFace(TForm& form, EventGuard& guard) override {
    auto face = std::make_unique<FormWindowFace>(form, loop_, guard);
    if (!IsWindow(main_window_))
      main_window_ = face->Handle();
    return face;
  }

  void Run(TForm& main_form) override {
    FormWindowFace& face = FaceOf<FormWindowFace>(main_form);
    if (!IsWindow(face.Handle()))
      throw Exception("The window \"" + main_form.GetCaption() + "\" is not there to show.");
    face.Show(show_command_);
    loop_.Run(face.Handle());
  }

  void EndLoop() noexcept override { PostQuitMessage(0); }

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
  int show_command_;
  MessageLoop loop_;
  // The owner of message boxes: the first window realized, while it exists.
  HWND main_window_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> MakeBackend() {
  return MakeBackend(nullptr);
}

std::unique_ptr<Backend> MakeBackend(MessageSink messages) {
  return std::make_unique<Win32Backend>(std::move(messages), SW_SHOW);
}

std::unique_ptr<Backend> MakeBackend(int show_command) {
  return std::make_unique<Win32Backend>(nullptr, show_command);
}

HWND WindowOf(const TControl& control) {
  return FaceOf<const WindowFace>(control).Handle();
}

}  // namespace win32_backend
