// Drives the real mirror-gray.exe from outside, as a person at the screen would: finds its
// window, reads what the screen shows, clicks each button, closes the window; and starts a build
// with a broken window definition, which must say so in a message box and end with exit code 1.
//
//   e2e_driver mirror-gray.exe mirror-gray-broken.exe
//
// The last line is the verdict, "e2e: N passed, M failed"; the exit code is 0 only when none
// failed.

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "backends/win32/Win32Text.h"
#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/Scaling.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/ProgramTable.h"

namespace {

using win32_backend::ThrowLastError;
using win32_backend::Utf16;
using win32_backend::Utf8;
using win32_test::NearestNeighbour;
using win32_test::PlacedAt;
using win32_test::Scaled;
using win32_test::StoredClientSize;
using win32_test::SystemDpi;

// Long enough for a cold Wine, short enough that a hang still ends the run in time.
constexpr auto kPatience = std::chrono::seconds(15);

// Asks `attempt` again every 50 ms until it holds or the patience runs out.
template <class Attempt>
bool WaitFor(Attempt attempt) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    if (attempt())
      return true;
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    Sleep(50);
  }
}

class Report {
 public:
  void Check(bool passed, const std::string& name, const std::string& detail = "") {
    ++(passed ? passed_ : failed_);
    std::printf("%s %s%s%s\n", passed ? "ok  " : "FAIL", name.c_str(),
                detail.empty() || passed ? "" : ": ", passed ? "" : detail.c_str());
    std::fflush(stdout);
  }

  int Summary() const {
    std::printf("e2e: %d passed, %d failed\n", passed_, failed_);
    return failed_ == 0 ? 0 : 1;
  }

 private:
  int passed_ = 0;
  int failed_ = 0;
};

// A program started by the driver, its first window shown as `show_command` asks. One still
// running at the end is ended, so that a failed run leaves nothing behind.
class Process {
 public:
  explicit Process(const std::wstring& path, WORD show_command = SW_SHOWNORMAL) {
    std::wstring command_line = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show_command;
    if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info_)) {
      ThrowLastError("Cannot start " + Utf8(path));
    }
    CloseHandle(info_.hThread);
  }
  ~Process() {
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hProcess);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD Id() const { return info_.dwProcessId; }

  // The exit code, once the program has ended within the patience.
  std::optional<DWORD> ExitCode() const {
    if (WaitForSingleObject(info_.hProcess,
                            static_cast<DWORD>(kPatience / std::chrono::milliseconds(1))) !=
        WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
};

std::string Describe(const std::optional<DWORD>& exit_code) {
  return exit_code ? "exit code " + std::to_string(*exit_code) : "still running";
}

std::string Describe(const Bounds& bounds) {
  return "(" + std::to_string(bounds.left) + ", " + std::to_string(bounds.top) + "), " +
         std::to_string(bounds.width) + " x " + std::to_string(bounds.height);
}

// The visible top-level window of `process` with this class (any, when null) and title.
HWND WindowOf(const Process& process, const wchar_t* class_name, const wchar_t* title) {
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND window = FindWindowExW(nullptr, nullptr, class_name, title); window != nullptr;
         window = FindWindowExW(nullptr, window, class_name, title)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process.Id() && IsWindowVisible(window)) {
        found = window;
        return true;
      }
    }
    return false;
  });
  return found;
}

struct ButtonSearch {
  const std::wstring& caption;
  HWND found;
};

BOOL CALLBACK MatchButton(HWND child, LPARAM parameter) {
  auto& search = *reinterpret_cast<ButtonSearch*>(parameter);
  wchar_t class_name[16] = {};
  GetClassNameW(child, class_name, 16);
  if (lstrcmpiW(class_name, L"Button") == 0 && WindowText(child) == search.caption) {
    search.found = child;
    return FALSE;
  }
  return TRUE;
}

HWND ButtonCaptioned(HWND window, const std::wstring& caption) {
  ButtonSearch search{caption, nullptr};
  EnumChildWindows(window, MatchButton, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Where a control at `bounds` in the client area of `window` lies on the screen.
RECT ScreenBoundsOf(HWND window, const Bounds& bounds) {
  POINT origin{bounds.left, bounds.top};
  ClientToScreen(window, &origin);
  return {origin.x, origin.y, origin.x + bounds.width, origin.y + bounds.height};
}

// Whether the screen comes to show `expected` in `area`; `detail` tells what it showed instead.
bool ScreenShows(const RECT& area, const std::vector<Pixel32>& expected, std::string& detail) {
  std::size_t differences = 0;
  const bool shown = WaitFor([&] {
    differences = Differences(ScreenArea(area).pixels, expected);
    return differences == 0;
  });
  detail =
      std::to_string(differences) + " of " + std::to_string(expected.size()) + " pixels differ";
  return shown;
}

std::string Narrow(const std::vector<std::wstring>& texts) {
  std::string joined;
  for (const std::wstring& text : texts)
    joined += (joined.empty() ? "" : ", ") + Utf8(text);
  return joined;
}

// The picture as an image area of the window shows it at `dpi`.
std::vector<Pixel32> ShownAt(const PictureColours& picture, int dpi) {
  const Bounds area = Scaled(kPictureArea.bounds, dpi);
  return NearestNeighbour(picture.pixels, picture.width, dpi, area.width, area.height);
}

void DriveTheProgram(Report& report, const std::wstring& path) {
  // What the window must show at the DPI it runs at.
  const int dpi = SystemDpi();
  const std::vector<Pixel32> picture = ShownAt(WindowAfter({}).picture, dpi);

  Process program(path);
  const std::string title(kFormCaption);
  HWND window = WindowOf(program, nullptr, Utf16(title).c_str());
  report.Check(window != nullptr, "the window titled " + title + " appears");
  if (window == nullptr)
    return;

  RECT outer{};
  GetWindowRect(window, &outer);
  RECT client{};
  GetClientRect(window, &client);
  const POINT placed = PlacedAt(window, {outer.right - outer.left, outer.bottom - outer.top}, dpi);
  const Bounds expected{placed.x, placed.y, Scaled(StoredClientSize().cx, dpi),
                        Scaled(StoredClientSize().cy, dpi)};
  const Bounds bounds{outer.left, outer.top, client.right, client.bottom};
  report.Check(bounds == expected,
               "at " + std::to_string(dpi) + " DPI it opens at, client area " + Describe(expected),
               "at " + Describe(bounds));

  std::vector<std::wstring> captions;
  for (const ProgramButton& button : kProgramButtons)
    captions.push_back(Utf16(button.caption));
  std::vector<std::wstring> in_tab_order;
  HWND stop = GetNextDlgTabItem(window, nullptr, FALSE);
  for (std::size_t i = 0; stop != nullptr && i < captions.size(); ++i) {
    in_tab_order.push_back(WindowText(stop));
    stop = GetNextDlgTabItem(window, stop, FALSE);
  }
  report.Check(in_tab_order == captions, "its buttons carry their captions, in tab order",
               Narrow(in_tab_order));

  SetForegroundWindow(window);
  const RECT left = ScreenBoundsOf(window, Scaled(kPictureArea.bounds, dpi));
  const RECT right = ScreenBoundsOf(window, Scaled(kResultArea.bounds, dpi));
  std::string detail;
  report.Check(ScreenShows(left, picture, detail), "the picture shows on the left", detail);

  Presses presses;
  for (const ProgramButton& press : kProgramButtons) {
    const std::string name = std::string("a click on ") + press.caption + " shows " +
                             press.transform_name + " of the picture";
    HWND button = ButtonCaptioned(window, Utf16(press.caption));
    if (button == nullptr) {
      report.Check(false, name, "no such button");
      continue;
    }
    SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG,
                        static_cast<UINT>(kPatience / std::chrono::milliseconds(1)), nullptr);
    presses.emplace_back(press);
    const std::vector<Pixel32> result = ShownAt(WindowAfter(presses).result.value(), dpi);
    std::string left_detail;
    const bool shown = ScreenShows(right, result, detail);
    const bool kept = ScreenShows(left, picture, left_detail);
    report.Check(shown && kept, name, shown ? "on the left " + left_detail : detail);
  }

  PostMessageW(window, WM_CLOSE, 0, 0);
  const std::optional<DWORD> exit_code = program.ExitCode();
  report.Check(exit_code == 0u, "closing the window ends the program with exit code 0",
               Describe(exit_code));
}

// The control that has the keyboard focus in the thread of `window`.
HWND FocusIn(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
    return nullptr;
  return info.hwndFocus;
}

// Started as `start /min` starts it, the window opens minimized; restored, it gives the focus to
// the first button, which Enter then presses.
void StartMinimized(Report& report, const std::wstring& path) {
  Process program(path, SW_SHOWMINNOACTIVE);
  HWND window = WindowOf(program, nullptr, Utf16(std::string(kFormCaption)).c_str());
  report.Check(window != nullptr && IsIconic(window),
               "started minimized, the window opens minimized");
  if (window == nullptr)
    return;

  // As a click on its taskbar button does it: activated while still minimized, then restored.
  SetForegroundWindow(window);
  PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  const ProgramButton& first = kProgramButtons.front();
  HWND button = ButtonCaptioned(window, Utf16(first.caption));
  const bool focused = WaitFor([&] { return !IsIconic(window) && FocusIn(window) == button; });
  report.Check(focused, "restored, the focus is on " + std::string(first.caption));
  if (focused) {
    PostMessageW(button, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(button, WM_KEYUP, VK_RETURN, 1 | 3u << 30);
    const std::vector<Pixel32> result = ShownAt(WindowAfter({first}).result.value(), SystemDpi());
    std::string detail;
    report.Check(ScreenShows(ScreenBoundsOf(window, Scaled(kResultArea.bounds, SystemDpi())),
                             result, detail),
                 "and Enter shows " + std::string(first.transform_name) + " of the picture",
                 detail);
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  report.Check(program.ExitCode() == 0u, "closing it ends the program with exit code 0");
}

// A string of the file's version resource, in the U.S. English, Unicode block that it has.
std::wstring VersionString(const std::vector<std::byte>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
    return {};
  return static_cast<const wchar_t*>(value);
}

// What Explorer and Task Manager read from the file: its name, its makers, their copyright, and
// the project's version there and in the manifest.
void ReadTheVersion(Report& report, const std::wstring& path) {
  std::vector<std::byte> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
  const bool found =
      !info.empty() &&
      GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data());
  report.Check(found, "the program has a version resource");
  if (!found)
    return;
  const std::wstring version = Utf16(MIRROR_GRAY_VERSION);
  report.Check(VersionString(info, L"FileDescription") == L"mirror-gray",
               "its file description is the program's name",
               Utf8(VersionString(info, L"FileDescription")));
  report.Check(VersionString(info, L"FileVersion") == version &&
                   VersionString(info, L"ProductVersion") == version,
               "it gives the project's version, " + std::string(MIRROR_GRAY_VERSION));
  report.Check(!VersionString(info, L"CompanyName").empty() &&
                   !VersionString(info, L"LegalCopyright").empty(),
               "it names its makers and their copyright");

  const HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  const HRSRC manifest = program != nullptr
                             ? FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))
                             : nullptr;
  std::string text;
  if (manifest != nullptr) {
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, manifest)));
    text.assign(bytes, SizeofResource(program, manifest));
  }
  if (program != nullptr)
    FreeLibrary(program);
  const std::string identity = "version=\"" + std::string(MIRROR_GRAY_VERSION) + ".0\"";
  report.Check(text.find(identity) != std::string::npos,
               "its manifest gives the project's version");
}

void StartTheBrokenProgram(Report& report, const std::wstring& path) {
  Process program(path);
  HWND box = WindowOf(program, L"#32770", L"mirror-gray");
  report.Check(box != nullptr, "a broken definition is reported in a message box");
  if (box == nullptr)
    return;

  // The message box's text is the static control 0xFFFF.
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  const std::string message = Utf8(text);
  report.Check(message.rfind("Line 2: ", 0) == 0, "the message names the line of the fault",
               "\"" + message + "\"");

  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  const std::optional<DWORD> exit_code = program.ExitCode();
  report.Check(exit_code == 1u, "after OK the program ends with exit code 1", Describe(exit_code));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: e2e_driver mirror-gray.exe mirror-gray-broken.exe\n", stderr);
    return 2;
  }
  Report report;
  try {
    DriveTheProgram(report, argv[1]);
    StartMinimized(report, argv[1]);
    ReadTheVersion(report, argv[1]);
    StartTheBrokenProgram(report, argv[2]);
  } catch (const std::exception& exception) {
    report.Check(false, "the driver runs to the end", exception.what());
  }
  return report.Summary();
}
