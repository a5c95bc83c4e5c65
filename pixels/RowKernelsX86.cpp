// The plain row functions rewritten so that GCC and Clang vectorise them: whole 32-bit words,
// no byte arithmetic, and non-overlapping pointers declared as such. This file is built at -O3
// whatever the build type, since at -O2 GCC 12 leaves these loops scalar.
#include "pixels/RowKernelsX86.h"

#ifdef __SSE2__

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The loops are always inlined into the wrappers at the end, so that each loop is compiled for
// its wrapper's instruction set; called out of line, every wrapper would run the baseline copy.

// How many pixels come before `pixels` reaches a boundary of `kVector` pixels (32 bytes unless
// told), at most `width`. Rows start wherever the allocator and the width put them, and a vector
// that straddles two cache lines costs about as much as two; doing these first few pixels on
// their own lets the vector loop that follows start on a boundary. That halves the time of a
// picture that sits in the cache.
template <int kVector = 32 / static_cast<int>(sizeof(Pixel32))>
inline int PixelsBeforeBoundary(const Pixel32* pixels, int width) {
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

// Whole vectors of pixels as GCC and Clang's vector extensions give them: each form below is
// compiled for its wrapper's instruction set, so one loop serves SSE2 (four pixels, pshufd) and
// AVX2 (eight, vpermd). Loads and stores go through memcpy, which allows any alignment.
template <int kPixels>
using Pixels [[gnu::vector_size(kPixels * sizeof(Pixel32))]] = Pixel32;

template <int kPixels>
[[gnu::always_inline]] inline void LoadReversed(const Pixel32* from, Pixels<kPixels>& vector) {
  Pixels<kPixels> loaded;
  std::memcpy(&loaded, from, sizeof loaded);
  if constexpr (kPixels == 8)
    vector = __builtin_shufflevector(loaded, loaded, 7, 6, 5, 4, 3, 2, 1, 0);
  else
    vector = __builtin_shufflevector(loaded, loaded, 3, 2, 1, 0);
}

template <int kPixels>
[[gnu::always_inline]] inline void Store(Pixel32* to, const Pixels<kPixels>& vector) {
  std::memcpy(to, &vector, sizeof vector);
}

// The `count` pixels at `left`, fewer than two vectors, reversed: two vectors that may overlap
// in the middle are both loaded before either is stored, so no pixel needs a loop of its own.
template <int kPixels>
[[gnu::always_inline]] inline void ReverseShort(Pixel32* left, int count) {
  if (count >= kPixels) {
    Pixels<kPixels> first, last;
    LoadReversed<kPixels>(left, first);
    LoadReversed<kPixels>(left + count - kPixels, last);
    Store<kPixels>(left, last);
    Store<kPixels>(left + count - kPixels, first);
  } else if constexpr (kPixels > 4) {
    ReverseShort<4>(left, count);
  } else if (count >= 2) {
    std::swap(left[0], left[count - 1]);
  }
}

// Pictures with rows of at least this many pixels rarely sit in the caches whole, so the row
// after this one is fetched into the second-level cache while this one is reversed: it halves the
// time of a large photo, and would cost the program's picture, which the cache holds, an eighth.
constexpr int kWidthFetchingAhead = 1024;

// Two vectors from each end a turn, the left end's stores on vector boundaries: a vector that
// straddles two cache lines costs about as much as two. The first and last vectors are loaded
// before anything is stored and stored last, unaligned, so that the pixels before the first
// boundary need no loop of their own; the loop stores the same values there first. When the two
// ends meet, what is left is shorter than two vectors.
template <int kPixels>
[[gnu::always_inline]] inline void ReverseVectors(Pixel32* row, int width) {
  if (width < 2 * kPixels) {
    ReverseShort<kPixels>(row, width);
    return;
  }
  const bool fetch_ahead = width >= kWidthFetchingAhead;
  Pixels<kPixels> first, last;
  LoadReversed<kPixels>(row, first);
  LoadReversed<kPixels>(row + width - kPixels, last);
  const int head = PixelsBeforeBoundary<kPixels>(row, width);
  Pixel32* left = row + head;
  Pixel32* right = row + width - head;
  while (right - left >= 4 * kPixels) {
    right -= 2 * kPixels;
    if (fetch_ahead) {
      // A hint, not a read: in a bitmap the next row starts `width` pixels on; where it does
      // not, or there is none, a line is fetched for nothing, and nothing ever faults.
      __builtin_prefetch(left + width, 0, 2);
      __builtin_prefetch(right + width, 0, 2);
    }
    Pixels<kPixels> left0, left1, right0, right1;
    LoadReversed<kPixels>(left, left0);
    LoadReversed<kPixels>(left + kPixels, left1);
    LoadReversed<kPixels>(right, right0);
    LoadReversed<kPixels>(right + kPixels, right1);
    Store<kPixels>(left, right1);
    Store<kPixels>(left + kPixels, right0);
    Store<kPixels>(right, left1);
    Store<kPixels>(right + kPixels, left0);
    left += 2 * kPixels;
  }
  if (right - left >= 2 * kPixels) {
    right -= kPixels;
    Pixels<kPixels> left0, right0;
    LoadReversed<kPixels>(left, left0);
    LoadReversed<kPixels>(right, right0);
    Store<kPixels>(left, right0);
    Store<kPixels>(right, left0);
    left += kPixels;
  }
  ReverseShort<kPixels>(left, static_cast<int>(right - left));
  Store<kPixels>(row, last);
  Store<kPixels>(row + width - kPixels, first);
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

[[gnu::target("ssse3")]] void GrayRowSsse3(Pixel32* row, int width) noexcept {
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

[[gnu::target("avx2")]] void GrayRowAvx2(Pixel32* row, int width) noexcept {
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

void ReverseRowSse2(Pixel32* row, int width) noexcept {
  ReverseVectors<4>(row, width);
}
void SwapRowsSse2(Pixel32* upper, Pixel32* lower, int width) noexcept {
  SwapAligned(upper, lower, width);
}
void SwapRowsReversedSse2(Pixel32* upper, Pixel32* lower, int width) noexcept {
  SwapReversedAligned(upper, lower, width);
}
void GrayRowSse2(Pixel32* row, int width) noexcept {
  GrayAligned(row, width);
}

[[gnu::target("avx2")]] void ReverseRowAvx2(Pixel32* row, int width) noexcept {
  ReverseVectors<8>(row, width);
}
[[gnu::target("avx2")]] void SwapRowsAvx2(Pixel32* upper, Pixel32* lower, int width) noexcept {
  SwapAligned(upper, lower, width);
}
[[gnu::target("avx2")]] void SwapRowsReversedAvx2(Pixel32* upper, Pixel32* lower,
                                                  int width) noexcept {
  SwapReversedAligned(upper, lower, width);
}

#endif
