#include "graphics/row_blender.h"

#include "graphics/pixel_format.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VANTRIX_BLEND_SSE2 1
#include <emmintrin.h>
#endif

namespace
{
/** The weight of one pixel: its coverage times the drawing's opacity, 0..255. */
uint32_t Factor(const uint8_t* coverage, int i, uint32_t weight)
{
  const uint32_t cov = coverage ? coverage[i] : 255u;
  return weight == 255 ? cov : pixel::Div255(cov * weight);
}

uint32_t Combine(uint32_t s, uint32_t d, EBlend method)
{
  return method == EBlend::Add ? pixel::Add(s, d) : pixel::SourceOver(s, d);
}

#if VANTRIX_BLEND_SSE2
/** x / 255 rounded, in every 16-bit lane (pixel::Div255). */
__m128i Div255Lanes(__m128i x)
{
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

/** Four weights, each spread over the four channel lanes of its pixel: (lanes of pixels 0 and 1,
    lanes of pixels 2 and 3). */
void FactorLanes(const uint8_t* coverage, uint32_t weight, __m128i& lo, __m128i& hi)
{
  __m128i f = _mm_set1_epi16(255); // no coverage: every pixel covered
  if (coverage)
  {
    int32_t four = 0;
    std::memcpy(&four, coverage, 4);
    f = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128()); // c0 c1 c2 c3
    f = _mm_unpacklo_epi16(f, f);                                        // c0 c0 c1 c1 c2 c2 c3 c3
  }
  if (weight != 255) f = Div255Lanes(_mm_mullo_epi16(f, _mm_set1_epi16(short(weight))));
  lo = coverage ? _mm_unpacklo_epi32(f, f) : f;
  hi = coverage ? _mm_unpackhi_epi32(f, f) : f;
}

/** Source over destination for two pixels in 16-bit lanes, the source weighted by f. */
__m128i SourceOverLanes(__m128i s, __m128i d, __m128i f)
{
  s = Div255Lanes(_mm_mullo_epi16(s, f));
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  return _mm_add_epi16(s, Div255Lanes(_mm_mullo_epi16(d, inverse)));
}

/** Source over for four pixels; returns how many were done (count rounded down to 4). */
int SourceOverFours(uint32_t* dst, const uint32_t* src, bool solid, const uint8_t* coverage,
                    int count, uint32_t weight)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi32(int(src ? src[0] : 0));
  int i = 0;
  for (; i + 4 <= count; i += 4)
  {
    const __m128i s = solid ? one : _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i fLo;
    __m128i fHi;
    FactorLanes(coverage ? coverage + i : nullptr, weight, fLo, fHi);
    const __m128i lo = SourceOverLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), fLo);
    const __m128i hi = SourceOverLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), fHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif
} // namespace

namespace
{
void BlendSolidPixels(uint32_t* dst, uint32_t src, const uint8_t* coverage, int count,
                      EBlend method, uint32_t weight)
{
  int i = 0;
#if VANTRIX_BLEND_SSE2
  if (method == EBlend::SrcOver) i = SourceOverFours(dst, &src, true, coverage, count, weight);
#endif
  for (; i < count; ++i)
    dst[i] = Combine(pixel::Scale(src, Factor(coverage, i, weight)), dst[i], method);
}
} // namespace

void BlendSolidRow(uint32_t* dst, uint32_t src, const uint8_t* coverage, int count, EBlend method,
                   uint32_t weight)
{
  if (method != EBlend::SrcOver || weight != 255 || (src != 0 && pixel::Alpha(src) != 255))
  {
    BlendSolidPixels(dst, src, coverage, count, method, weight);
    return;
  }
  // Source over with a transparent colour leaves the destination as it is; an opaque colour
  // replaces every fully covered pixel exactly, so those runs are plain stores.
  if (src == 0) return;
  if (!coverage)
  {
    std::fill(dst, dst + count, src);
    return;
  }
  for (int i = 0; i < count;)
  {
    int full = i;
    while (full < count && coverage[full] == 255)
      ++full;
    std::fill(dst + i, dst + full, src);
    int end = full;
    while (end < count && coverage[end] != 255)
      ++end;
    BlendSolidPixels(dst + full, src, coverage + full, end - full, method, weight);
    i = end;
  }
}

void BlendRow(uint32_t* dst, const uint32_t* src, const uint8_t* coverage, int count, EBlend method,
              uint32_t weight)
{
  int i = 0;
#if VANTRIX_BLEND_SSE2
  if (method == EBlend::SrcOver) i = SourceOverFours(dst, src, false, coverage, count, weight);
#endif
  for (; i < count; ++i)
    dst[i] = Combine(pixel::Scale(src[i], Factor(coverage, i, weight)), dst[i], method);
}
