#pragma once

#include <QRect>
#include <array>

#include "tests/support/ProgramTable.h"

// The screens of Qt's offscreen platform in the tests that share one application object, made
// from the stored window: the main one holds it whole with as much room again to its right and
// below, as a usual desktop does; the second, to its right, is smaller than the window.
inline const std::array<QRect, 2> kOffscreenScreens{
    QRect(0, 0, 2 * (kFormBounds.left + kFormBounds.width),
          2 * (kFormBounds.top + kFormBounds.height)),
    QRect(2 * (kFormBounds.left + kFormBounds.width), 0, kFormBounds.width * 4 / 5,
          kFormBounds.height * 4 / 5)};
