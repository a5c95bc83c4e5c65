// The plain row functions rewritten so that GCC and Clang vectorise them: whole 32-bit words,
// no byte arithmetic, and non-overlapping pointers declared as such. This file is built at -O3
// whatever the build type, since at -O2 GCC 12 leaves these loops scalar.
#include "transforms/RowKernelsX86.h"

#ifdef __SSE2__

#include <immintrin.h>

namespace {

// The loops are always inlined into the wrappers below, so that each instruction set compiles
// its own copy. A shared out-of-line copy could be the AVX2 one, and crash a CPU without it.

[[gnu::always_inline]] inline void SwapReversedWords(Pixel32* __restrict upper,
                                                     Pixel32* __restrict lower, int width) {
  for (int x = 0; x < width; ++x) {
    const Pixel32 pixel = upper[x];
    upper[x] = lower[width - 1 - x];
    lower[width - 1 - x] = pixel;
  }
}

// A row reversed is its left half swapped with its right half reversed; the two halves never
// overlap, which lets the compiler use whole vectors. The middle pixel of an odd width stays.
[[gnu::always_inline]] inline void ReverseWords(Pixel32* row, int width) {
  SwapReversedWords(row, row + (width + 1) / 2, width / 2);
}

[[gnu::always_inline]] inline void SwapWords(Pixel32* __restrict upper, Pixel32* __restrict lower,
                                             int width) {
  for (int x = 0; x < width; ++x) {
    const Pixel32 pixel = upper[x];
    upper[x] = lower[x];
    lower[x] = pixel;
  }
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

// Gray in 16-bit lanes takes a third of the instructions of the word form, and the compiler
// does not find it: pmaddubsw weighs blue, green, red and the fourth byte by 1, 4, 3, 0 into
// pairs, pmaddwd adds each pair, and a byte shuffle copies the sum's low byte into B, G and R.
// The last pixels of a row, fewer than a vector, take the word form.
constexpr int kGrayWeights = 0x00030401;

[[gnu::target("ssse3")]] void GrayRowSsse3(Pixel32* row, int width) {
  const __m128i weights = _mm_set1_epi32(kGrayWeights);
  const __m128i pairs = _mm_set1_epi16(1);
  const __m128i spread = _mm_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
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
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1,
                                          0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
  const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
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
  ReverseWords(row, width);
}
void SwapRowsSse2(Pixel32* upper, Pixel32* lower, int width) {
  SwapWords(upper, lower, width);
}
void SwapRowsReversedSse2(Pixel32* upper, Pixel32* lower, int width) {
  SwapReversedWords(upper, lower, width);
}
void GrayRowSse2(Pixel32* row, int width) {
  GrayWords(row, width);
}

[[gnu::target("avx2")]] void ReverseRowAvx2(Pixel32* row, int width) {
  ReverseWords(row, width);
}
[[gnu::target("avx2")]] void SwapRowsAvx2(Pixel32* upper, Pixel32* lower, int width) {
  SwapWords(upper, lower, width);
}
[[gnu::target("avx2")]] void SwapRowsReversedAvx2(Pixel32* upper, Pixel32* lower, int width) {
  SwapReversedWords(upper, lower, width);
}

}  // namespace

const RowPath kSse2RowPath{"sse2", ReverseRowSse2, SwapRowsSse2, SwapRowsReversedSse2,
                           GrayRowSse2};
const RowPath kSsse3RowPath{"ssse3", ReverseRowSse2, SwapRowsSse2, SwapRowsReversedSse2,
                            GrayRowSsse3};
const RowPath kAvx2RowPath{"avx2", ReverseRowAvx2, SwapRowsAvx2, SwapRowsReversedAvx2,
                           GrayRowAvx2};

#endif
