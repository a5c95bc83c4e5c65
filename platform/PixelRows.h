#pragma once

#include <cstddef>

#include "platform/TPixelFormat.h"

// Copies `count` pixels of one row from one pixel format into another.
void ConvertRow(const std::byte* source, TPixelFormat source_format, std::byte* target,
                TPixelFormat target_format, int count);

// The 24 to 32 bit case on its own, the one every click goes through.
void Expand24To32Row(const std::byte* source, std::byte* target, int count);
