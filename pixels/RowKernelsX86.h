#pragma once

#include "pixels/RowPaths.h"

#ifdef __SSE2__
// Every x86 target we build for has SSE2; SSSE3 and AVX2 are there only if the CPU says so.
// The SSSE3 path differs from the SSE2 one in gray only: mirrors gain nothing from it.
extern const RowPath kSse2RowPath;
extern const RowPath kSsse3RowPath;
extern const RowPath kAvx2RowPath;
#endif
