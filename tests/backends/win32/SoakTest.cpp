#include <gtest/gtest.h>
#include <windows.h>

// After <windows.h>, whose types it uses.
#include <psapi.h>

#include <cstdio>

#include "tests/backends/win32/Capture.h"
#include "tests/backends/win32/ProgramWindow.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/ProgramTable.h"

namespace {

using win32_test::Click;
using win32_test::ProgramWindow;

// Memory committed to this process alone: what a leak makes grow. (Wine leaves PrivateUsage at
// 0; PagefileUsage is the same figure and Wine fills it in.)
SIZE_T CommittedBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
    return 0;
  return counters.PagefileUsage;
}

// A long session of clicks in a rotating order: every result stays exact and memory stays put.
TEST(SoakTest, TwoThousandClicksShowExactResultsAndKeepMemoryFlat) {
  constexpr int kClicks = 2'000;
  constexpr int kCheckEvery = 500;
  constexpr SIZE_T kAllowedGrowth = 2 * 1024 * 1024;

  const ProgramWindow program;
  Presses presses;
  const auto press = [&](const ProgramButton& button) {
    Click(program.WindowOf(button.name));
    presses.emplace_back(button);
  };
  for (const ProgramButton& button : kProgramButtons)
    press(button);
  const SIZE_T committed_at_start = CommittedBytes();
  ASSERT_GT(committed_at_start, 0u) << "no memory figure to compare";

  for (int click = 0; click < kClicks; ++click) {
    // Each round shifts by one, so every button follows every other.
    press(kProgramButtons[(click + click / kProgramButtons.size()) % kProgramButtons.size()]);
    if ((click + 1) % kCheckEvery == 0) {
      ASSERT_EQ(Differences(PaintedClient(program.WindowOf("Image2")).pixels,
                            WindowAfter(presses).result.value().pixels),
                0u)
          << "click " << click + 1;
    }
  }

  const SIZE_T committed_at_end = CommittedBytes();
  std::printf("committed memory: %u KiB at the start, %u KiB after %d clicks\n",
              static_cast<unsigned>(committed_at_start / 1024),
              static_cast<unsigned>(committed_at_end / 1024), kClicks);
  EXPECT_LT(committed_at_end, committed_at_start + kAllowedGrowth);
  EXPECT_TRUE(program.Messages().empty());
}

}  // namespace
