#pragma once

#include <QRect>
#include <array>

// The screens of Qt's offscreen platform in the tests that share one application object: the
// main one holds the stored window whole, as a usual desktop does; the second, to its right, is
// smaller than the window.
inline const std::array<QRect, 2> kOffscreenScreens{QRect(0, 0, 1280, 1024),
                                                    QRect(1280, 0, 640, 480)};
