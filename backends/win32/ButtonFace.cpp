#include "backends/win32/ButtonFace.h"

#include <string>

#include "backends/win32/Win32Text.h"

namespace {

// A caption is shown as written: an '&' would mark the next letter as an accelerator key, so
// each is doubled to stand for itself.
std::wstring ButtonText(const std::string& caption) {
  std::wstring text;
  for (const wchar_t character : Utf16(caption)) {
    if (character == L'&')
      text += L'&';
    text += character;
  }
  return text;
}

}  // namespace

ButtonFace::ButtonFace(const TButton& button, const ParentWindow& parent, int id)
    : WindowFace(button), button_(button) {
  HWND window = CreateWindowExW(
      0, L"BUTTON", ButtonText(button.GetCaption()).c_str(),
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, button.GetLeft(), button.GetTop(),
      button.GetWidth(), button.GetHeight(), parent.window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ProgramInstance(), nullptr);
  if (window == nullptr)
    ThrowLastError("Windows could not create the button \"" + button.GetCaption() + "\"");
  Adopt(window);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(parent.font), FALSE);
}

void ButtonFace::ContentChanged() {
  if (!SetWindowTextW(Handle(), ButtonText(button_.GetCaption()).c_str()))
    ThrowLastError("Windows could not show the caption \"" + button_.GetCaption() + "\"");
}
