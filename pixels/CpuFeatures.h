#pragma once

// The instruction sets past the build's baseline that some row paths need. The baseline itself
// (SSE2 on every x86 target we build for) is not asked: the compiler already uses it everywhere.
struct CpuFeatures {
  bool ssse3 = false;
  bool avx2 = false;
};

// What this CPU has, asked once; the answer cannot change while the program runs.
const CpuFeatures& ThisCpu();
