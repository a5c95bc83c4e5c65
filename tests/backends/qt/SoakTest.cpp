#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <fstream>

#include "tests/backends/qt/ProgramWindow.h"
#include "tests/backends/qt/ScreenPixels.h"
#include "tests/support/ProgramTable.h"

namespace {

using qt_test::ClickWithMouse;
using qt_test::ProgramWindow;

// The process's resident memory in bytes, as the kernel counts it.
long ResidentBytes() {
  long total_pages = 0;
  long resident_pages = 0;
  std::ifstream("/proc/self/statm") >> total_pages >> resident_pages;
  return resident_pages * sysconf(_SC_PAGESIZE);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SOAK_UNDER_ADDRESS_SANITIZER)
// The sanitizer holds freed memory back on purpose, so resident memory says nothing there.
constexpr bool kMemoryIsMeaningful = false;
#else
constexpr bool kMemoryIsMeaningful = true;
#endif

// A long session of clicks in a rotating order: every result stays exact and memory stays put.
TEST(SoakTest, TenThousandClicksShowExactResultsAndKeepMemoryFlat) {
  constexpr int kClicks = 10'000;
  constexpr int kCheckEvery = 500;
  constexpr long kAllowedGrowth = 2L * 1024 * 1024;

  ProgramWindow program;
  program.Show();
  TForm1& form = program.Form();
  const QWidget& result = program.WindowOf(*form.Image2);
  Presses presses;
  const auto press = [&](const ProgramButton& button) {
    ClickWithMouse(program.ButtonOf(*(form.*button.member)));
    presses.emplace_back(button);
  };
  for (const ProgramButton& button : kProgramButtons)
    press(button);
  const long resident_at_start = ResidentBytes();
  ASSERT_GT(resident_at_start, 0) << "no memory figure to compare";

  for (int click = 0; click < kClicks; ++click) {
    // Each round shifts by one, so every button follows every other.
    press(kProgramButtons[(click + click / kProgramButtons.size()) % kProgramButtons.size()]);
    if ((click + 1) % kCheckEvery == 0) {
      ASSERT_TRUE(SameColours(ShownPixels(result), program.After(presses).result))
          << "click " << click + 1;
    }
  }

  const long growth = ResidentBytes() - resident_at_start;
  std::printf("resident memory: %ld KiB at the start, growth %ld KiB after %d clicks\n",
              resident_at_start / 1024, growth / 1024, kClicks);
  if (kMemoryIsMeaningful) {
    EXPECT_LT(growth, kAllowedGrowth);
  }
  EXPECT_TRUE(program.Messages().empty());
}

}  // namespace
