#include <gtest/gtest.h>
#include <windows.h>
// These two build on what windows.h declares.
#include <commctrl.h>
#include <uxtheme.h>

#include <iterator>
#include <string>

#include "backends/win32/SystemFunction.h"
#include "tests/backends/win32/ProgramWindow.h"

// What the manifest that this executable shares with the program makes Windows do, seen from
// inside the process. Functions newer than Windows 7 are looked up, as the program must.

namespace {

using win32_backend::SystemFunction;
using win32_test::ProgramWindow;

// Only the Common Controls 6 button answers BCM_GETIDEALSIZE; the classic one of user32 leaves
// it to DefWindowProc, which answers 0.
TEST(ManifestTest, TheButtonsAreCommonControls6Buttons) {
  const ProgramWindow program;
  SIZE ideal{};

  EXPECT_TRUE(SendMessageW(program.WindowOf("Button1"), BCM_GETIDEALSIZE, 0,
                           reinterpret_cast<LPARAM>(&ideal)));
  EXPECT_GT(ideal.cx, 0);
}

TEST(ManifestTest, TheButtonsWearTheSystemsVisualStyle) {
  const auto is_theme_active = SystemFunction<BOOL WINAPI()>(L"uxtheme.dll", "IsThemeActive");
  const auto window_theme = SystemFunction<HTHEME WINAPI(HWND)>(L"uxtheme.dll", "GetWindowTheme");
  ASSERT_NE(is_theme_active, nullptr);
  ASSERT_NE(window_theme, nullptr);
  if (!is_theme_active())
    GTEST_SKIP() << "this system shows no visual style";
  const ProgramWindow program;

  EXPECT_NE(window_theme(program.WindowOf("Button1")), nullptr);
}

// The setting as the system's manifest reader finds it in the process's own manifest, empty when
// the manifest or the setting is missing or misspelt.
std::wstring WindowsSetting(const wchar_t* name_space, const wchar_t* name) {
  wchar_t value[64] = {};
  SIZE_T written = 0;
  if (!QueryActCtxSettingsW(0, nullptr, name_space, name, value, std::size(value), &written))
    return {};
  return value;
}

TEST(ManifestTest, DeclaresPerMonitorDpiAwarenessWithTheOlderFormAsFallback) {
  EXPECT_EQ(
      WindowsSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
      L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(WindowsSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true/pm");
}

TEST(ManifestTest, AsksToRunWithTheRightsOfWhoeverStartsIt) {
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run_level{};
  ASSERT_TRUE(QueryActCtxW(0, nullptr, nullptr, RunlevelInformationInActivationContext, &run_level,
                           sizeof(run_level), nullptr));

  EXPECT_EQ(run_level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_FALSE(run_level.UiAccess);
}

// Per-monitor version 2 where the system knows it (Windows 10 1703 on; Wine 8 does not), else
// the manifest's fallback, per-monitor.
// Wine 8 makes every process per-monitor aware, so there only the declaration test above tells.
TEST(ManifestTest, TheProcessIsPerMonitorDpiAware) {
  using Context = DPI_AWARENESS_CONTEXT;
  const auto thread_context =
      SystemFunction<Context WINAPI()>(L"user32.dll", "GetThreadDpiAwarenessContext");
  const auto awareness_of = SystemFunction<DPI_AWARENESS WINAPI(Context)>(
      L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
  const auto contexts_equal =
      SystemFunction<BOOL WINAPI(Context, Context)>(L"user32.dll", "AreDpiAwarenessContextsEqual");
  const auto is_valid =
      SystemFunction<BOOL WINAPI(Context)>(L"user32.dll", "IsValidDpiAwarenessContext");
  if (thread_context == nullptr || awareness_of == nullptr || contexts_equal == nullptr ||
      is_valid == nullptr)
    GTEST_SKIP() << "DPI awareness contexts came with Windows 10";

  EXPECT_EQ(awareness_of(thread_context()), DPI_AWARENESS_PER_MONITOR_AWARE);
  if (is_valid(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    EXPECT_TRUE(contexts_equal(thread_context(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
  }
}

// Windows 8.1 and later report themselves as 8 to a program whose manifest does not name them;
// ntdll tells the truth to anyone.
TEST(ManifestTest, TheRunningWindowsIsAmongTheSupportedOnes) {
  using RtlGetVersion = LONG WINAPI(OSVERSIONINFOW*);
  const auto true_version = SystemFunction<RtlGetVersion>(L"ntdll.dll", "RtlGetVersion");
  ASSERT_NE(true_version, nullptr);
  OSVERSIONINFOW truth{};
  truth.dwOSVersionInfoSize = sizeof(truth);
  ASSERT_EQ(true_version(&truth), 0);
  OSVERSIONINFOW told{};
  told.dwOSVersionInfoSize = sizeof(told);
  ASSERT_TRUE(GetVersionExW(&told));

  EXPECT_EQ(told.dwMajorVersion, truth.dwMajorVersion);
  EXPECT_EQ(told.dwMinorVersion, truth.dwMinorVersion);
}

}  // namespace
