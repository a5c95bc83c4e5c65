#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>

#include "tests/support/ExpectedPixels.h"

// What `widget` shows on screen once the repaints asked for are done: the window's own pixels,
// in device pixels.
QImage ShownPixels(const QWidget& widget);

// What an area of `size` shows when it holds `picture` at its top-left on `background`: blue,
// green and red of each pixel, whatever its fourth byte.
QImage PictureOn(const PictureColours& picture, QSize size, QColor background);

// An area of `size` in one colour.
QImage Blank(QSize size, QColor colour);

// Passes when both images have the same size and colours; else names the first pixel that
// differs.
testing::AssertionResult SameColours(const QImage& shown, const QImage& expected);
