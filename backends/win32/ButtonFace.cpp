/*
 * Makes a system button on the form's window and ties the two together. The constructor takes
 * parent window, font, id and DPI from the form and then registers with it, after which the form
 * finds this face by its id to press it and rescales it along with its other controls. The
 * subclass procedure reports focus back to the form. The form must outlive the button, whose
 * destructor still calls it.
 */
#include "backends/win32/ButtonFace.h"

#include <commctrl.h>

#include <string>

#include "backends/win32/Win32Text.h"
#include "desktop/Caption.h"

namespace win32_backend {

namespace {

std::wstring ButtonText(const std::string& caption) {
  return WithoutAccelerators(std::wstring_view(Utf16(caption)));
}

}  // namespace

ButtonFace::ButtonFace(const TButton& button, FormWindowFace& form, std::function<void()> pressed)
    : button_(button), form_(form), id_(form.NextControlId()), pressed_(std::move(pressed)) {
  const ParentWindow parent = form.AsParent();
  const WindowPlace place = Place();
  // Its caption comes when the face is brought up to date.
  HWND window = CreateWindowExW(
      0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, place.left, place.top,
      place.width, place.height, parent.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
      ProgramInstance(), nullptr);
  if (window == nullptr)
    ThrowLastError("Windows could not create the button \"" + button.GetCaption() + "\"");
  Adopt(window);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(parent.font), FALSE);
  if (!SetWindowSubclass(window, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this)))
    ThrowLastError("Windows could not follow the focus of the button \"" + button.GetCaption() +
                   "\"");
  // Registered last: a constructor that throws runs no destructor, so an earlier failure leaves
  // the form no pointer to a face that is gone.
  form_.AddButton(id_, *this);
  form_.AddControl(*this);
}

ButtonFace::~ButtonFace() {
  RemoveWindowSubclass(Handle(), SubclassProc, 0);
  form_.RemoveControl(*this);
  form_.RemoveButton(id_);
}

LRESULT CALLBACK ButtonFace::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR, DWORD_PTR face) {
  // The button handles the message first, since ButtonFocused may then change its style.
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  if (message == WM_SETFOCUS) {
    FormWindowFace& form = reinterpret_cast<ButtonFace*>(face)->form_;
    form.Guard().Run([&] { form.ButtonFocused(window); });
  }
  return result;
}

WindowPlace ButtonFace::Place() const {
  return ChildPlace(button_, form_.Dpi());
}

void ButtonFace::ContentChanged() {
  if (!SetWindowTextW(Handle(), ButtonText(button_.GetCaption()).c_str()))
    ThrowLastError("Windows could not show the caption \"" + button_.GetCaption() + "\"");
}

}  // namespace win32_backend
