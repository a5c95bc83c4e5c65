#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "backends/win32/MessageLoop.h"
#include "backends/win32/WindowFace.h"
#include "desktop/ControlFace.h"
#include "desktop/EventGuard.h"
#include "desktop/TForm.h"

namespace win32_backend {

class ButtonFace;

// A form's window: a sizeable top-level window in the form's colour, whose font every control
// on it uses, and which hands the presses of its buttons on to them by their ids. It and its
// controls are scaled to the dots per inch of the monitor that shows it, again when it is moved
// to a monitor of another.
class FormWindowFace final : public WindowFace, public FormFace {
 public:
  FormWindowFace(const TForm& form, MessageLoop& loop, EventGuard& guard);

  static void RegisterWindowClass();

  // What the controls on the form take from it.
  ParentWindow AsParent() const;
  // The dots per inch that the form and its controls are shown at.
  int Dpi() const { return dpi_; }

  // From now on until RemoveControl, `control` is one of the form's, scaled with it.
  void AddControl(WindowFace& control) { controls_.push_back(&control); }
  void RemoveControl(const WindowFace& control) { std::erase(controls_, &control); }

  // The id of the next control made on the form.
  int NextControlId() { return next_control_id_++; }
  // From now on until RemoveButton, the presses of the button with `id` go to `button`.
  void AddButton(int id, ButtonFace& button) { buttons_[id] = &button; }
  void RemoveButton(int id) { buttons_.erase(id); }

  // The button `button` of this form has the focus now: it is the default button, which a
  // dialog frames and Enter presses, and the one to get the focus back.
  void ButtonFocused(HWND button);

  // Shows the window as `show_command` asks (one of the SW_ values), its controls with no focus
  // cues until the keyboard is used.
  void Show(int show_command);

  WindowPlace Place() const override;
  void ContentChanged() override;
  void OrderTabStops(const std::vector<const TControl*>& stops) override;

  EventGuard& Guard() const { return guard_; }
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  // The client area that the stored outer size leaves inside the frame, at `dpi`.
  SIZE StoredClientSize(int dpi) const;
  // The outer size of the window at `dpi` for its client area now: the stored one where it still
  // is that, otherwise the one that the user made, each scaled, inside the frame at `dpi`.
  SIZE ScaledSize(int dpi) const;
  // Shows the form and its controls at `dpi` from now on.
  void ScaleTo(int dpi);
  void OnDpiChanged(HWND window, WPARAM wparam, LPARAM lparam);
  void OnCommand(WPARAM wparam, LPARAM lparam);
  LRESULT OnGetDefaultId(HWND window) const;
  LRESULT OnEraseBackground(HWND window, HDC dc) const;
  void OnActivate(HWND window, WPARAM wparam);
  // Hands the focus that the window has on to a control, as a dialog does.
  void PassFocusOn(HWND window) const;

  const TForm& form_;
  MessageLoop& loop_;
  EventGuard& guard_;
  // Ids 1 to 11 are the dialog manager's IDOK, IDCANCEL and so on: Enter and Escape would press
  // a control that bore one.
  int next_control_id_ = 100;
  std::map<int, ButtonFace*> buttons_;
  std::vector<WindowFace*> controls_;
  int dpi_;
  FontHandle font_;
  // The control that had the focus when the window was last left, to get it back on return.
  HWND focused_control_ = nullptr;
};

}  // namespace win32_backend
