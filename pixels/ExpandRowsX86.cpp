#include "pixels/RowKernelsX86.h"

#ifdef __SSE2__

#include <immintrin.h>

#include <algorithm>

#include "pixels/PlainRows.h"

namespace {

// Spreading 3-byte pixels over 4-byte words is a byte shuffle, which no compiler makes of the
// plain loop; so these are written with intrinsics. Each step takes eight pixels, 24 source
// bytes, in two 16-byte reads: one from the group's first byte for pixels 0 to 3, one from its
// eighth byte for pixels 4 to 7, so that no read goes past the row. The last step of a row whose
// width is no multiple of eight overlaps the one before, writing some pixels twice, the same.
// Rows of fewer than eight pixels take the plain loop.
constexpr int kGroup = 8;

__m128i Load16(const std::byte* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

void Store16(std::byte* bytes, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
}

// SSE2 has no byte shuffle, but shifting the bytes left by i bytes lands pixel i at byte 4i.
__m128i SpreadFourPixelsSse2(__m128i bytes) {
  const __m128i pixel0 = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i spread = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(bytes, pixel0),
                   _mm_and_si128(_mm_slli_si128(bytes, 1), _mm_slli_si128(pixel0, 4))),
      _mm_or_si128(_mm_and_si128(_mm_slli_si128(bytes, 2), _mm_slli_si128(pixel0, 8)),
                   _mm_and_si128(_mm_slli_si128(bytes, 3), _mm_slli_si128(pixel0, 12))));
  return _mm_or_si128(spread, fourth);
}

}  // namespace

void Expand24To32RowSse2(const std::byte* source, std::byte* target, int count) noexcept {
  if (count < kGroup) {
    Expand24To32RowPlain(source, target, count);
    return;
  }
  for (int x = 0; x < count; x += kGroup) {
    const int group = std::min(x, count - kGroup);
    const std::byte* from = source + 3 * group;
    std::byte* to = target + 4 * group;
    Store16(to, SpreadFourPixelsSse2(Load16(from)));
    Store16(to + 16, SpreadFourPixelsSse2(_mm_srli_si128(Load16(from + 8), 4)));
  }
}

// Byte i of a pixel word from byte `first + 3 * pixel + i` of a 16-byte read; -1 gives a zero.
#define MIRROR_GRAY_SPREAD(first)                                                                 \
  first + 0, first + 1, first + 2, -1, first + 3, first + 4, first + 5, -1, first + 6, first + 7, \
      first + 8, -1, first + 9, first + 10, first + 11, -1

[[gnu::target("ssse3")]] void Expand24To32RowSsse3(const std::byte* source, std::byte* target,
                                                   int count) noexcept {
  if (count < kGroup) {
    Expand24To32RowPlain(source, target, count);
    return;
  }
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i front = _mm_setr_epi8(MIRROR_GRAY_SPREAD(0));
  const __m128i back = _mm_setr_epi8(MIRROR_GRAY_SPREAD(4));
  for (int x = 0; x < count; x += kGroup) {
    const int group = std::min(x, count - kGroup);
    const std::byte* from = source + 3 * group;
    std::byte* to = target + 4 * group;
    Store16(to, _mm_or_si128(_mm_shuffle_epi8(Load16(from), front), fourth));
    Store16(to + 16, _mm_or_si128(_mm_shuffle_epi8(Load16(from + 8), back), fourth));
  }
}

// AVX2 shuffles bytes within each 16-byte half only, so the two reads fill one half each.
// Unrolled twice: a group is only a few instructions besides the loop's own.
[[gnu::target("avx2")]] void Expand24To32RowAvx2(const std::byte* source, std::byte* target,
                                                 int count) noexcept {
  if (count < kGroup) {
    Expand24To32RowPlain(source, target, count);
    return;
  }
  const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i spread = _mm256_setr_epi8(MIRROR_GRAY_SPREAD(0), MIRROR_GRAY_SPREAD(4));
#pragma GCC unroll 2
  for (int x = 0; x < count; x += kGroup) {
    const int group = std::min(x, count - kGroup);
    const std::byte* from = source + 3 * group;
    const __m256i bytes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(from)), Load16(from + 8), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + 4 * group),
                        _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), fourth));
  }
}

#undef MIRROR_GRAY_SPREAD

#endif
