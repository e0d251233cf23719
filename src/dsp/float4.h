#pragma once
// VX_Float4: four floats in one SSE register, for loops that run four lanes side by side. Every
// operation rounds exactly as the same scalar operation (no fused multiply-add exists in SSE),
// so a lane computes the bits it computes alone. A float converts to four copies of itself.

#include <emmintrin.h>

struct VX_Float4
{
  __m128 v;

  VX_Float4() = default;
  VX_Float4(__m128 x) : v(x) {}
  VX_Float4(float x) : v(_mm_set1_ps(x)) {}

  /** From and to 16-byte aligned memory. */
  static VX_Float4 Load(const float* p) { return _mm_load_ps(p); }
  void Store(float* p) const { _mm_store_ps(p, v); }
  void StoreUnaligned(float* p) const { _mm_storeu_ps(p, v); }
};

inline VX_Float4 operator+(VX_Float4 a, VX_Float4 b)
{
  return _mm_add_ps(a.v, b.v);
}
inline VX_Float4 operator-(VX_Float4 a, VX_Float4 b)
{
  return _mm_sub_ps(a.v, b.v);
}
inline VX_Float4 operator*(VX_Float4 a, VX_Float4 b)
{
  return _mm_mul_ps(a.v, b.v);
}
inline VX_Float4& operator+=(VX_Float4& a, VX_Float4 b)
{
  return a = a + b;
}
/** All bits set in the lanes where a >= b holds (false for NaN, as in scalar code). */
inline VX_Float4 operator>=(VX_Float4 a, VX_Float4 b)
{
  return _mm_cmpge_ps(a.v, b.v);
}
inline VX_Float4 operator|(VX_Float4 a, VX_Float4 b)
{
  return _mm_or_ps(a.v, b.v);
}
/** Bit i set where lane i of a comparison holds. */
inline int LaneBits(VX_Float4 mask)
{
  return _mm_movemask_ps(mask.v);
}
/** All bits set in lane i where bit i of bits is set. */
inline VX_Float4 LaneMask(unsigned bits)
{
  const __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
  const __m128i set = _mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), lane);
  return _mm_castsi128_ps(_mm_cmpeq_epi32(set, lane));
}
/** a in the lanes where mask is set, b in the others. */
inline VX_Float4 Select(VX_Float4 mask, VX_Float4 a, VX_Float4 b)
{
  return _mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v));
}
/** Whether the comparison holds in any lane. */
inline bool AnyLane(VX_Float4 mask)
{
  return LaneBits(mask) != 0;
}
// The same for a single float, so that one template serves one value and four lanes.
inline float Select(bool holds, float a, float b)
{
  return holds ? a : b;
}
inline bool AnyLane(bool holds)
{
  return holds;
}
/** Bit i set where lanes i of a and b differ in any bit (so 0 and -0 differ, equal NaNs not). */
inline int DifferingLanes(VX_Float4 a, VX_Float4 b)
{
  const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v));
  return _mm_movemask_ps(_mm_castsi128_ps(same)) ^ 0xF;
}
