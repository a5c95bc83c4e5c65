/*
 * Asks the processor on the first call of ThisCpu and keeps the answer; other architectures report
 * false throughout.
 */
#include "pixels/CpuFeatures.h"

namespace {

CpuFeatures AskTheCpu() {
  CpuFeatures features;
#if defined(__i386__) || defined(__x86_64__)
  // Needed before __builtin_cpu_supports if a static initializer gets here early.
  __builtin_cpu_init();
  features.ssse3 = __builtin_cpu_supports("ssse3") != 0;
  features.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
  return features;
}

}  // namespace

const CpuFeatures& ThisCpu() {
  static const CpuFeatures features = AskTheCpu();
  return features;
}
