#include "backends/win32/FormWindowFace.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "backends/win32/ButtonFace.h"
#include "backends/win32/Dpi.h"
#include "backends/win32/Win32Text.h"
#include "desktop/Exception.h"
#include "desktop/Placement.h"

namespace win32_backend {

namespace {

constexpr wchar_t kClassName[] = L"MirrorGrayForm";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// MS Sans Serif is a bitmap face of a few sizes and no Hangul. MS Shell Dlg maps to its scalable
// successor, which Windows links to the system's fonts for the other scripts.
std::wstring FaceNameToDraw(const std::string& name) {
  return name == "MS Sans Serif" ? L"MS Shell Dlg" : Utf16(name);
}

FontHandle CreateFormFont(const TFont& font, int dpi) {
  LOGFONTW description{};
  description.lfHeight = Scaled(font.Height, dpi);
  description.lfWeight = font.Style.Bold ? FW_BOLD : FW_NORMAL;
  description.lfItalic = font.Style.Italic;
  description.lfUnderline = font.Style.Underline;
  description.lfStrikeOut = font.Style.StrikeOut;
  description.lfCharSet = font.Charset;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring name = FaceNameToDraw(font.Name);
  if (name.size() >= LF_FACESIZE) {
    throw Exception("The font name \"" + font.Name + "\" is longer than Windows allows (" +
                    std::to_string(LF_FACESIZE - 1) + " characters).");
  }
  std::copy(name.begin(), name.end(), description.lfFaceName);
  FontHandle handle(CreateFontIndirectW(&description));
  if (!handle)
    ThrowLastError("Windows could not create the font \"" + font.Name + "\"");
  return handle;
}

int ColourIndexOf(TColor colour) {
  switch (colour) {
    case TColor::clWindowText:
      return COLOR_WINDOWTEXT;
    case TColor::clBtnFace:
      break;
  }
  return COLOR_BTNFACE;
}

// The outer size of a window whose client area is `client`, in the frame at `dpi`.
SIZE OuterSize(SIZE client, int dpi) {
  const RECT frame = FrameAround(kStyle, kExStyle, dpi);
  return {client.cx + frame.left + frame.right, client.cy + frame.top + frame.bottom};
}

// The part of the monitor that `window` is on, or is nearest to, that the task bar leaves free.
ScreenRect WorkAreaAround(const ScreenRect& window) {
  const RECT rect{window.left, window.top, window.left + window.width, window.top + window.height};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
    ThrowLastError("Windows could not tell the work area of the screen");
  const RECT& work = monitor.rcWork;
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

}  // namespace

FormWindowFace::FormWindowFace(const TForm& form, MessageLoop& loop, EventGuard& guard)
    : form_(form),
      loop_(loop),
      guard_(guard),
      dpi_(SystemDpi()),
      font_(CreateFormFont(form.GetFont(), dpi_)) {
  // Created hidden, where its stored bounds put it at the system's DPI, so that Windows tells
  // which monitor it is on; its caption, and its place at that monitor's DPI, come when the face
  // is brought up to date. The loop shows the main window once all its controls are there.
  const WindowPlace place = Place();
  HWND window =
      CreateWindowExW(kExStyle, kClassName, L"", kStyle, place.left, place.top, place.width,
                      place.height, nullptr, nullptr, ProgramInstance(), this);
  if (window == nullptr)
    ThrowLastError("Windows could not create the window \"" + form.GetCaption() + "\"");
  Adopt(window);
  const int monitor_dpi = DpiOf(window);
  if (monitor_dpi != dpi_)
    ScaleTo(monitor_dpi);
}

void FormWindowFace::RegisterWindowClass() {
  const auto icon = static_cast<HICON>(LoadImageW(ProgramInstance(), L"MAINICON", IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXICON),
                                                  GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  const auto small_icon = static_cast<HICON>(
      LoadImageW(ProgramInstance(), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  RegisterFaceClass(kClassName, FaceWindowProc<FormWindowFace>, icon, small_icon);
}

ParentWindow FormWindowFace::AsParent() const {
  return {Handle(), font_.get(), ColourIndexOf(form_.GetColor())};
}

// The stored outer size is one for the frame at 96 DPI. The client area that it leaves is what
// scales, and the frame at the window's DPI goes around that: a thicker frame takes nothing
// from the controls.
SIZE FormWindowFace::StoredClientSize(int dpi) const {
  const RECT frame = FrameAtModelDpi(kStyle, kExStyle);
  return {Scaled(form_.GetWidth() - frame.left - frame.right, dpi),
          Scaled(form_.GetHeight() - frame.top - frame.bottom, dpi)};
}

// The stored bounds scaled, and kept on the work area of the monitor that they are on.
WindowPlace FormWindowFace::Place() const {
  const SIZE outer = OuterSize(StoredClientSize(dpi_), dpi_);
  const ScreenRect stored{Scaled(form_.GetLeft(), dpi_), Scaled(form_.GetTop(), dpi_), outer.cx,
                          outer.cy};
  const ScreenRect placed = PlaceOnWorkArea(stored, WorkAreaAround(stored));
  return {placed.left, placed.top, placed.width, placed.height};
}

SIZE FormWindowFace::ScaledSize(int dpi) const {
  RECT client;
  GetClientRect(Handle(), &client);
  const SIZE stored = StoredClientSize(dpi_);
  if (client.right == stored.cx && client.bottom == stored.cy)
    return OuterSize(StoredClientSize(dpi), dpi);
  return OuterSize({MulDiv(client.right, dpi, dpi_), MulDiv(client.bottom, dpi, dpi_)}, dpi);
}

void FormWindowFace::ScaleTo(int dpi) {
  dpi_ = dpi;
  FontHandle font = CreateFormFont(form_.GetFont(), dpi_);
  for (WindowFace* control : controls_) {
    SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    control->BoundsChanged();
  }
  // Only now that no control draws with the old font any more can it go.
  font_ = std::move(font);
}

// The window was moved to a monitor of another DPI, or that monitor's DPI was changed.
void FormWindowFace::OnDpiChanged(HWND window, WPARAM wparam, LPARAM lparam) {
  ScaleTo(LOWORD(wparam));
  const auto* suggested = reinterpret_cast<const RECT*>(lparam);
  SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void FormWindowFace::ContentChanged() {
  if (!SetWindowTextW(Handle(), Utf16(form_.GetCaption()).c_str()))
    ThrowLastError("Windows could not show the window's caption \"" + form_.GetCaption() + "\"");
}

// Windows' Tab follows the z-order, which is the creation order: the stops were made in their
// order, and the window hands the focus to the first when it gets it (OnSetFocus).
void FormWindowFace::OrderTabStops(const std::vector<const TControl*>&) {}

LRESULT FormWindowFace::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(wparam, lparam);
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBackground(window, reinterpret_cast<HDC>(wparam));
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_.get());
    case WM_NCCREATE:
      ScaleFrameWithDpi(window);
      break;
    // Windows 10 1703 on asks for the size at the new DPI before it suggests a rectangle in
    // WM_DPICHANGED; it would otherwise scale the frame along with the client area.
    case WM_GETDPISCALEDSIZE:
      *reinterpret_cast<SIZE*>(lparam) = ScaledSize(static_cast<int>(wparam));
      return TRUE;
    case WM_DPICHANGED:
      OnDpiChanged(window, wparam, lparam);
      return 0;
    case DM_GETDEFID:
      return OnGetDefaultId(window);
    case WM_ACTIVATE:
      OnActivate(window, wparam);
      return 0;
    case WM_SETFOCUS:
      PassFocusOn(window);
      return 0;
    // Windows gives the focus to a window that is activated while minimized, where no control
    // can take it: they get it once it is restored.
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && GetFocus() == window)
        PassFocusOn(window);
      break;
    case WM_DESTROY:
      loop_.WindowDestroyed(window);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void FormWindowFace::OnCommand(WPARAM wparam, LPARAM lparam) {
  const auto from = reinterpret_cast<HWND>(lparam);
  if (HIWORD(wparam) != BN_CLICKED || from == nullptr)
    return;
  const auto found = buttons_.find(LOWORD(wparam));
  if (found != buttons_.end() && found->second->Handle() == from)
    found->second->Press();
}

// Enter presses the button that has the focus, as in a dialog whose default button follows it.
LRESULT FormWindowFace::OnGetDefaultId(HWND window) const {
  HWND focused = GetFocus();
  if (focused == nullptr || GetParent(focused) != window ||
      !(SendMessageW(focused, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
    return 0;
  }
  return MAKELRESULT(GetDlgCtrlID(focused), DC_HASDEFID);
}

LRESULT FormWindowFace::OnEraseBackground(HWND window, HDC dc) const {
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(ColourIndexOf(form_.GetColor())));
  return 1;
}

void FormWindowFace::OnActivate(HWND window, WPARAM wparam) {
  if (LOWORD(wparam) != WA_INACTIVE) {
    PassFocusOn(window);
    return;
  }
  HWND focused = GetFocus();
  if (focused != nullptr && IsChild(window, focused))
    focused_control_ = focused;
}

void FormWindowFace::PassFocusOn(HWND window) const {
  if (IsIconic(window))
    return;
  // The control that had it last, or the first in the tab order.
  HWND control = focused_control_;
  if (control == nullptr || !IsChild(window, control))
    control = GetNextDlgTabItem(window, nullptr, FALSE);
  if (control != nullptr)
    SetFocus(control);
}

void FormWindowFace::ButtonFocused(HWND button) {
  focused_control_ = button;
  for (const auto& [id, face] : buttons_) {
    const LONG_PTR wanted = face->Handle() == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongPtrW(face->Handle(), GWL_STYLE) & BS_TYPEMASK) != wanted)
      SendMessageW(face->Handle(), BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
  }
}

void FormWindowFace::Show(int show_command) {
  // As the dialog manager does for a dialog: the cues show from the start only where the last
  // input came from the keyboard or the user asked for them always.
  SendMessageW(Handle(), WM_CHANGEUISTATE,
               MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  ShowWindow(Handle(), show_command);
  UpdateWindow(Handle());
}

}  // namespace win32_backend
