#include "backends/win32/ButtonFace.h"

#include <string>

#include "backends/win32/Win32Text.h"
#include "desktop/Caption.h"

namespace win32_backend {

namespace {

std::wstring ButtonText(const std::string& caption) {
  return WithoutAccelerators(std::wstring_view(Utf16(caption)));
}

}  // namespace

ButtonFace::ButtonFace(const TButton& button, FormFace& form, std::function<void()> pressed)
    : WindowFace(button),
      button_(button),
      form_(form),
      id_(form.NextControlId()),
      pressed_(std::move(pressed)) {
  const ParentWindow parent = form.AsParent();
  HWND window = CreateWindowExW(
      0, L"BUTTON", ButtonText(button.GetCaption()).c_str(),
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, button.GetLeft(), button.GetTop(),
      button.GetWidth(), button.GetHeight(), parent.window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), ProgramInstance(), nullptr);
  if (window == nullptr)
    ThrowLastError("Windows could not create the button \"" + button.GetCaption() + "\"");
  Adopt(window);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(parent.font), FALSE);
  form_.AddButton(id_, *this);
}

ButtonFace::~ButtonFace() {
  form_.RemoveButton(id_);
}

void ButtonFace::ContentChanged() {
  if (!SetWindowTextW(Handle(), ButtonText(button_.GetCaption()).c_str()))
    ThrowLastError("Windows could not show the caption \"" + button_.GetCaption() + "\"");
}

}  // namespace win32_backend
