// The plain row functions rewritten so that GCC and Clang vectorise them: whole 32-bit words,
// no byte arithmetic, and non-overlapping pointers declared as such. This file is built at -O3
// whatever the build type, since at -O2 GCC 12 leaves these loops scalar.
#include "pixels/RowKernelsX86.h"

#ifdef __SSE2__

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

namespace {

// The loops are always inlined into the wrappers at the end, so that each loop is compiled for
// its wrapper's instruction set; called out of line, every wrapper would run the baseline copy.

// How many pixels come before `pixels` reaches a 32-byte boundary, at most `width`. Rows start
// wherever the allocator put them, and a vector that straddles two cache lines costs about as
// much as two; doing these first few pixels on their own lets the vector loop that follows
// start on a boundary. That halves the time of a picture that sits in the cache.
inline int PixelsBeforeBoundary(const Pixel32* pixels, int width) {
  constexpr int kVector = 32 / sizeof(Pixel32);
  const auto past =
      static_cast<int>(reinterpret_cast<std::uintptr_t>(pixels) / sizeof(Pixel32) % kVector);
  return std::min(width, (kVector - past) % kVector);
}

// Two vectors a turn: each is a load, a store and little else, so the loop's own counting and
// branching would otherwise take a third of the instructions. Clang does this by itself, and
// the pragma would stop it, so only GCC is told.
#if defined(__GNUC__) && !defined(__clang__)
#define MIRROR_GRAY_TWO_VECTORS_A_TURN _Pragma("GCC unroll 2")
#else
#define MIRROR_GRAY_TWO_VECTORS_A_TURN
#endif

[[gnu::always_inline]] inline void SwapWords(Pixel32* __restrict upper, Pixel32* __restrict lower,
                                             int width) {
  MIRROR_GRAY_TWO_VECTORS_A_TURN
  for (int x = 0; x < width; ++x) {
    const Pixel32 pixel = upper[x];
    upper[x] = lower[x];
    lower[x] = pixel;
  }
}

[[gnu::always_inline]] inline void SwapAligned(Pixel32* __restrict upper, Pixel32* __restrict lower,
                                               int width) {
  const int head = PixelsBeforeBoundary(upper, width);
  SwapWords(upper, lower, head);
  SwapWords(upper + head, lower + head, width - head);
}

[[gnu::always_inline]] inline void SwapReversedWords(Pixel32* __restrict upper,
                                                     Pixel32* __restrict lower, int width) {
  MIRROR_GRAY_TWO_VECTORS_A_TURN
  for (int x = 0; x < width; ++x) {
    const Pixel32 pixel = upper[x];
    upper[x] = lower[width - 1 - x];
    lower[width - 1 - x] = pixel;
  }
}

// The upper row's first pixels go with the lower row's last, and what is left is again a
// reversed swap, of the rest of the upper row with the start of the lower one.
[[gnu::always_inline]] inline void SwapReversedAligned(Pixel32* __restrict upper,
                                                       Pixel32* __restrict lower, int width) {
  const int head = PixelsBeforeBoundary(upper, width);
  SwapReversedWords(upper, lower + (width - head), head);
  SwapReversedWords(upper + head, lower, width - head);
}

// A row reversed is its left half swapped with its right half reversed; the two halves never
// overlap, which lets the compiler use whole vectors. The middle pixel of an odd width stays.
[[gnu::always_inline]] inline void ReverseAligned(Pixel32* row, int width) {
  SwapReversedAligned(row, row + (width + 1) / 2, width / 2);
}

// GrayPixel with shifts and masks on the whole word in place of byte loads and multiplies, which
// SSE2 lacks for 32-bit lanes: 4G is the green byte shifted to bits 2..9.
[[gnu::always_inline]] inline void GrayWords(Pixel32* row, int width) {
  for (int x = 0; x < width; ++x) {
    const Pixel32 pixel = row[x];
    const Pixel32 red = pixel >> 16 & 0xFF;
    const Pixel32 gray = ((pixel & 0xFF) + (pixel >> 6 & 0x3FC) + red + (red << 1)) >> 3;
    row[x] = (pixel & 0xFF000000u) | gray | gray << 8 | gray << 16;
  }
}

[[gnu::always_inline]] inline void GrayAligned(Pixel32* row, int width) {
  const int head = PixelsBeforeBoundary(row, width);
  GrayWords(row, head);
  GrayWords(row + head, width - head);
}

// Gray in 16-bit lanes takes a third of the instructions of the word form, and the compiler
// does not find it: pmaddubsw weighs blue, green, red and the fourth byte by 1, 4, 3, 0 into
// pairs, pmaddwd adds each pair, and a byte shuffle copies the sum's low byte into B, G and R.
// The pixels before the first boundary and after the last whole vector take the word form. The
// AVX2 loop takes two vectors a turn, like the mirrors.
constexpr int kGrayWeights = 0x00030401;

}  // namespace

#undef MIRROR_GRAY_TWO_VECTORS_A_TURN

[[gnu::target("ssse3")]] void GrayRowSsse3(Pixel32* row, int width) {
  const __m128i weights = _mm_set1_epi32(kGrayWeights);
  const __m128i pairs = _mm_set1_epi16(1);
  const __m128i spread = _mm_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = PixelsBeforeBoundary(row, width);
  GrayWords(row, x);
  for (; x + 4 <= width; x += 4) {
    auto* pixels = reinterpret_cast<__m128i*>(row + x);
    const __m128i colour = _mm_loadu_si128(pixels);
    const __m128i sum = _mm_madd_epi16(_mm_maddubs_epi16(colour, weights), pairs);
    const __m128i gray = _mm_shuffle_epi8(_mm_srli_epi32(sum, 3), spread);
    _mm_storeu_si128(pixels, _mm_or_si128(gray, _mm_and_si128(colour, fourth)));
  }
  GrayWords(row + x, width - x);
}

[[gnu::target("avx2")]] void GrayRowAvx2(Pixel32* row, int width) {
  const __m256i weights = _mm256_set1_epi32(kGrayWeights);
  const __m256i pairs = _mm256_set1_epi16(1);
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1, 0,
                                          0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
  const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = PixelsBeforeBoundary(row, width);
  GrayWords(row, x);
#pragma GCC unroll 2
  for (; x + 8 <= width; x += 8) {
    auto* pixels = reinterpret_cast<__m256i*>(row + x);
    const __m256i colour = _mm256_loadu_si256(pixels);
    const __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(colour, weights), pairs);
    const __m256i gray = _mm256_shuffle_epi8(_mm256_srli_epi32(sum, 3), spread);
    _mm256_storeu_si256(pixels, _mm256_or_si256(gray, _mm256_and_si256(colour, fourth)));
  }
  GrayWords(row + x, width - x);
}

void ReverseRowSse2(Pixel32* row, int width) {
  ReverseAligned(row, width);
}
void SwapRowsSse2(Pixel32* upper, Pixel32* lower, int width) {
  SwapAligned(upper, lower, width);
}
void SwapRowsReversedSse2(Pixel32* upper, Pixel32* lower, int width) {
  SwapReversedAligned(upper, lower, width);
}
void GrayRowSse2(Pixel32* row, int width) {
  GrayAligned(row, width);
}

[[gnu::target("avx2")]] void ReverseRowAvx2(Pixel32* row, int width) {
  ReverseAligned(row, width);
}
[[gnu::target("avx2")]] void SwapRowsAvx2(Pixel32* upper, Pixel32* lower, int width) {
  SwapAligned(upper, lower, width);
}
[[gnu::target("avx2")]] void SwapRowsReversedAvx2(Pixel32* upper, Pixel32* lower, int width) {
  SwapReversedAligned(upper, lower, width);
}

#endif
