#pragma once
// The render drivers behind VX_BlepOscRendered: the two band-limiting correctors and the
// loops that apply a waveform's rule to the main state, the lanes and single ticks. Included
// only by the files that define the rules.
//
// A rule is a small value type constructed from the oscillator once per call, with
//   T Naive(const VX_OscPhaseOf<T>&) const   the naive output before this sample's advance,
//   void Glide(VX_OscPhaseOf<T>&) const      the advance without its wraps,
//   auto Wraps(const VX_OscPhaseOf<T>&) const  whether a wrap is due (a lane mask for vectors),
//   void Wrap(VX_OscPhase&, Corrector&) const  the wraps, reporting each discontinuity as
//        Step(f, height) or Ramp(f, slope change per sample), where f in [0, 1) is the fraction
//        of the sample elapsed since it happened;
// T is float, or VX_Float4 for four lanes side by side.
//
// The scalar renders write their four samples out one after another (StoreBlock), not in a
// loop: the wrap loop inside kept the compiler from unrolling one, and its counter, compare and
// branch cost about a third of a sample that does not wrap.
//
// Four and six voice unison run in groups of four lanes, sample by sample, in both qualities;
// "High" quality steps the ring and delay positions once per sample for all lanes. A wrap (about
// once per period, several can fall into one sample) leaves the vectors for the scalar wrap loop
// of the lanes that wrapped.

#include "dsp/blep_osc.h"
#include "dsp/float4.h"

#include <algorithm>
#include <bit>

/** Two-sample polynomial residuals: the sample being output and the next one. */
struct VX_PolyCorrector
{
  float out;
  float pending;

  void Step(float f, float height)
  {
    const float g = 1.0f - f;
    out += 0.5f * height * f * f;
    pending -= 0.5f * height * g * g;
  }
  void Ramp(float f, float slopeChange)
  {
    const float g = 1.0f - f;
    const float k = slopeChange * (1.0f / 6.0f);
    out += k * f * f * f;
    pending += k * g * g * g;
  }
};

/**
 * Adds a band-limited step (kMirroredSign) or corner residual from table, at fraction f and
 * scaled by scale, into one lane's column of a sixteen-slot correction ring from slot pos on. Out
 * of line and with plain arguments: a discontinuity comes about once per period, and inlined into
 * the render loops the compiler prepared the sixteen slot addresses on every sample (most of a
 * lane's cost in "High" quality), while a member function would make every sample store the ring
 * and position for it.
 */
template <bool kMirroredSign>
[[gnu::noinline]] void InsertResidual(float* ring, int pos, const VX_BlepTableData& table, float f,
                                      float scale)
{
  // Rounding can put f a hair outside [0, 1); the taps must stay inside the table.
  const float x = std::max(0.0f, std::min(127.99999f, f * kBlepPointsPerSample));
  const int i0 = static_cast<int>(x);
  const float frac = x - static_cast<float>(i0);
  const float* t = table.data() + i0;
  for (int k = 0; k < kBlepTaps; ++k)
  {
    const float* e = t + k * kBlepPointsPerSample;
    const float v = e[0] + (e[1] - e[0]) * frac;
    const float s = (kMirroredSign && k >= kBlepTaps / 2) ? -scale : scale;
    ring[((pos + k) & (kBlepTaps - 1)) * VX_BlepOsc::kLaneSlots] += s * v;
  }
}

/** Sixteen-tap table residuals added into a lane's ring column from its current slot. */
struct VX_TableCorrector
{
  float* ring;
  int pos;

  // A falling step of height 2 is the table itself; other heights scale it by -height / 2.
  // Taps after the centre subtract, because the table holds the mirrored residual there.
  void Step(float f, float height)
  {
    InsertResidual<true>(ring, pos, kBlepTable, f, -0.5f * height);
  }
  // A corner's table is scaled by the slope change / 4 (+increment at a triangle trough).
  void Ramp(float f, float slopeChange)
  {
    InsertResidual<false>(ring, pos, kBlampTable, f, 0.25f * slopeChange);
  }
};

static_assert((VX_BlepOsc::kCorrectionRing & (VX_BlepOsc::kCorrectionRing - 1)) == 0);
static_assert((VX_BlepOsc::kDelayRing & (VX_BlepOsc::kDelayRing - 1)) == 0);

/** One sample's advance of a state, wraps and their corrections included. */
template <class Rule, class C>
inline void Advance(const Rule& rule, VX_OscPhase& s, C& c)
{
  rule.Glide(s);
  rule.Wrap(s, c);
}

/** One polynomial-mode sample: output the value reached so far plus the pending correction. */
template <class Rule>
inline float PolySample(const Rule& rule, VX_OscPhase& s, float& pending)
{
  VX_PolyCorrector c{rule.Naive(s) + pending, 0.0f};
  Advance(rule, s, c);
  pending = c.pending;
  return c.out;
}

/** One table-mode sample of the lane whose ring and delay columns start at ring and delay: the
 *  naive value of seven samples ago plus the ring's correction. */
template <class Rule>
inline float TableSample(const Rule& rule, VX_OscPhase& s, float* __restrict ring,
                         float* __restrict delay, int& ringPos, int& delayPos)
{
  constexpr int kStride = VX_BlepOsc::kLaneSlots;
  ring[ringPos * kStride] = 0.0f; // the slot just output becomes the furthest future slot
  ringPos = (ringPos + 1) & (VX_BlepOsc::kCorrectionRing - 1);
  delay[delayPos * kStride] = rule.Naive(s);
  delayPos = (delayPos + 1) & (VX_BlepOsc::kDelayRing - 1);
  VX_TableCorrector c{ring, ringPos};
  Advance(rule, s, c);
  return ring[ringPos * kStride] + delay[delayPos * kStride];
}

/** Lanes 4 group to 4 group + 3 of the per-lane arrays as one vector state, and back. */
template <class Lanes>
inline VX_OscPhaseOf<VX_Float4> LoadLaneGroup(const Lanes& l, int group)
{
  const int at = 4 * group;
  return {VX_Float4::Load(l.increment + at), VX_Float4::Load(l.secondIncrement + at),
          VX_Float4::Load(l.phase + at), VX_Float4::Load(l.value + at),
          VX_Float4::Load(l.direction + at)};
}
template <class Lanes>
inline void StoreLaneGroup(const VX_OscPhaseOf<VX_Float4>& s, Lanes& l, int group)
{
  const int at = 4 * group;
  s.phase.Store(l.phase + at);
  s.value.Store(l.value + at);
  s.direction.Store(l.direction + at);
}

/** Four samples of four lanes, sample-major, to the output's lane-major blocks from out on. */
[[gnu::always_inline]] inline void StoreLaneBlocks(VX_Float4 (&samples)[4], float* out)
{
  _MM_TRANSPOSE4_PS(samples[0].v, samples[1].v, samples[2].v, samples[3].v);
  for (int i = 0; i < 4; ++i)
    samples[i].Store(out + 4 * i);
}

/** Four samples of one lane, sample() called for each in turn, stored as one vector. Those
 *  reading the block (the mixers, the filter pass) load it as one vector, and a load that spans
 *  four scalar stores still in flight waits for all of them to reach the cache instead of taking
 *  its value from the store buffer. */
template <class Sample>
[[gnu::always_inline]] inline void StoreBlock(float* out, Sample sample)
{
  const float a = sample();
  const float b = sample();
  const float c = sample();
  const float d = sample();
  _mm_store_ps(out, _mm_setr_ps(a, b, c, d));
}

template <class Rule>
void VX_BlepOsc::RenderMainPolyWith(const Rule& rule)
{
  VX_OscPhase s = MainPhase();
  float pending = mLanes.correction[0][0];
  StoreBlock(mOutput, [&] { return PolySample(rule, s, pending); });
  mLanes.correction[0][0] = pending;
  StoreMain(s);
}

template <class Rule>
void VX_BlepOsc::RenderMainTableWith(const Rule& rule)
{
  VX_OscPhase s = MainPhase();
  int ringPos = mLanes.correctionPos[0];
  int delayPos = mLanes.delayPos[0];
  StoreBlock(mOutput,
             [&] {
               return TableSample(rule, s, &mLanes.correction[0][0], &mLanes.delay[0][0], ringPos,
                                  delayPos);
             });
  mLanes.correctionPos[0] = ringPos;
  mLanes.delayPos[0] = delayPos;
  LeaveLanesBehind(1);
  StoreMain(s);
}

template <class Rule>
void VX_BlepOsc::RenderLanesPolyWith(const Rule& rule, int laneCount)
{
  const int n = std::clamp(laneCount, 0, kMaxLanes);
  // Whole groups of four, as in table mode.
  if (n == 6) return RenderLaneGroupsPolyWith<2>(rule);
  if (n == 4) return RenderLaneGroupsPolyWith<1>(rule);
  for (int lane = 0; lane < n; ++lane)
  {
    VX_OscPhase s = LanePhase(lane);
    float pending = mLanes.correction[0][lane];
    StoreBlock(mOutput + lane * kBlockSize, [&] { return PolySample(rule, s, pending); });
    mLanes.correction[0][lane] = pending;
    StoreLane(s, lane);
  }
}

template <class Rule>
void VX_BlepOsc::RenderLanesTableWith(const Rule& rule, int laneCount)
{
  const int n = std::clamp(laneCount, 0, kMaxLanes);
  // Whole groups of four: six lanes fill the second group up with the two that never move.
  static_assert(kMaxLanes == 6 && kLaneSlots == 8);
  if (n == 6) return RenderLaneGroupsTableWith<2>(rule);
  if (n == 4) return RenderLaneGroupsTableWith<1>(rule);
  for (int lane = 0; lane < n; ++lane)
  {
    VX_OscPhase s = LanePhase(lane);
    int ringPos = mLanes.correctionPos[lane];
    int delayPos = mLanes.delayPos[lane];
    StoreBlock(mOutput + lane * kBlockSize,
               [&]
               {
                 return TableSample(rule, s, &mLanes.correction[0][lane], &mLanes.delay[0][lane],
                                    ringPos, delayPos);
               });
    mLanes.correctionPos[lane] = ringPos;
    mLanes.delayPos[lane] = delayPos;
    StoreLane(s, lane);
  }
  LeaveLanesBehind(n);
}

/**
 * The table-mode render of lanes 0 to 4 kGroups - 1, four lanes to a vector, sample by sample:
 * each vector operation rounds as the scalar one, and a lane's wraps run in the scalar loop, so
 * every lane gets the samples of its own scalar render.
 */
template <int kGroups, class Rule>
void VX_BlepOsc::RenderLaneGroupsTableWith(const Rule& rule)
{
  constexpr int kLanes = 4 * kGroups;
  AlignLaneRings(std::min(kLanes, kMaxLanes));
  VX_OscPhaseOf<VX_Float4> s[kGroups];
  for (int g = 0; g < kGroups; ++g)
    s[g] = LoadLaneGroup(mLanes, g);
  int ringPos = mLanes.correctionPos[0];
  int delayPos = mLanes.delayPos[0];
  VX_Float4 out[kGroups][kBlockSize];
  for (int t = 0; t < kBlockSize; ++t)
  {
    for (int g = 0; g < kGroups; ++g)
      VX_Float4(0.0f).Store(&mLanes.correction[ringPos][4 * g]);
    ringPos = (ringPos + 1) & (kCorrectionRing - 1);
    for (int g = 0; g < kGroups; ++g)
      rule.Naive(s[g]).Store(&mLanes.delay[delayPos][4 * g]);
    delayPos = (delayPos + 1) & (kDelayRing - 1);
    int wrapped = 0;
    for (int g = 0; g < kGroups; ++g)
    {
      rule.Glide(s[g]);
      wrapped |= LaneBits(rule.Wraps(s[g])) << 4 * g;
    }
    if (wrapped != 0) [[unlikely]]
    {
      for (int g = 0; g < kGroups; ++g)
        StoreLaneGroup(s[g], mLanes, g);
      WrapLanes(rule, wrapped, ringPos);
      for (int g = 0; g < kGroups; ++g)
        s[g] = LoadLaneGroup(mLanes, g);
    }
    for (int g = 0; g < kGroups; ++g)
      out[g][t] = VX_Float4::Load(&mLanes.correction[ringPos][4 * g]) +
                  VX_Float4::Load(&mLanes.delay[delayPos][4 * g]);
  }
  for (int g = 0; g < kGroups; ++g)
  {
    StoreLaneGroup(s[g], mLanes, g);
    StoreLaneBlocks(out[g], mOutput + 4 * g * kBlockSize);
  }
  for (int lane = 0; lane < std::min(kLanes, kMaxLanes); ++lane)
  {
    mLanes.correctionPos[lane] = ringPos;
    mLanes.delayPos[lane] = delayPos;
  }
  LeaveLanesBehind(kLanes);
}

/**
 * The polynomial-mode render of lanes 0 to 4 kGroups - 1, four lanes to a vector, sample by
 * sample; a lane's pending correction lives in its slot 0 of the correction ring, as in the
 * scalar render.
 */
template <int kGroups, class Rule>
void VX_BlepOsc::RenderLaneGroupsPolyWith(const Rule& rule)
{
  VX_OscPhaseOf<VX_Float4> s[kGroups];
  VX_Float4 pending[kGroups];
  for (int g = 0; g < kGroups; ++g)
  {
    s[g] = LoadLaneGroup(mLanes, g);
    pending[g] = VX_Float4::Load(&mLanes.correction[0][4 * g]);
  }
  VX_Float4 out[kGroups][kBlockSize];
  for (int t = 0; t < kBlockSize; ++t)
  {
    int wrapped = 0;
    for (int g = 0; g < kGroups; ++g)
    {
      out[g][t] = rule.Naive(s[g]) + pending[g];
      pending[g] = 0.0f;
      rule.Glide(s[g]);
      wrapped |= LaneBits(rule.Wraps(s[g])) << 4 * g;
    }
    if (wrapped != 0) [[unlikely]]
    {
      alignas(16) float now[kLaneSlots];
      for (int g = 0; g < kGroups; ++g)
      {
        StoreLaneGroup(s[g], mLanes, g);
        out[g][t].Store(now + 4 * g);
        pending[g].Store(&mLanes.correction[0][4 * g]);
      }
      WrapLanesPoly(rule, wrapped, now);
      for (int g = 0; g < kGroups; ++g)
      {
        s[g] = LoadLaneGroup(mLanes, g);
        out[g][t] = VX_Float4::Load(now + 4 * g);
        pending[g] = VX_Float4::Load(&mLanes.correction[0][4 * g]);
      }
    }
  }
  for (int g = 0; g < kGroups; ++g)
  {
    pending[g].Store(&mLanes.correction[0][4 * g]);
    StoreLaneGroup(s[g], mLanes, g);
    StoreLaneBlocks(out[g], mOutput + 4 * g * kBlockSize);
  }
}

/** The scalar wraps of the lanes whose bits are set, for their samples in out and their
 *  pending corrections, which start at 0. */
template <class Rule>
[[gnu::noinline]] void VX_BlepOsc::WrapLanesPoly(const Rule& rule, int lanes, float* out)
{
  for (unsigned rest = static_cast<unsigned>(lanes); rest != 0; rest &= rest - 1)
  {
    const int lane = std::countr_zero(rest);
    VX_OscPhase s = LanePhase(lane);
    VX_PolyCorrector c{out[lane], 0.0f};
    rule.Wrap(s, c);
    out[lane] = c.out;
    mLanes.correction[0][lane] = c.pending;
    StoreLane(s, lane);
  }
}

/** The scalar wraps of the lanes whose bits are set, at the lane render's ring position. Out of
 *  line, so that the vector loop keeps its states and positions in registers. */
template <class Rule>
[[gnu::noinline]] void VX_BlepOsc::WrapLanes(const Rule& rule, int lanes, int ringPos)
{
  for (unsigned rest = static_cast<unsigned>(lanes); rest != 0; rest &= rest - 1)
  {
    const int lane = std::countr_zero(rest);
    VX_OscPhase s = LanePhase(lane);
    VX_TableCorrector c{&mLanes.correction[0][lane], ringPos};
    rule.Wrap(s, c);
    StoreLane(s, lane);
  }
}

template <class Rule>
float VX_BlepOsc::TickPolyWith(const Rule& rule)
{
  VX_OscPhase s = MainPhase();
  mLastOutput = PolySample(rule, s, mLanes.correction[0][0]);
  StoreMain(s);
  return mLastOutput;
}

template <class Rule>
float VX_BlepOsc::TickTableWith(const Rule& rule)
{
  VX_OscPhase s = MainPhase();
  mLastOutput = TableSample(rule, s, &mLanes.correction[0][0], &mLanes.delay[0][0],
                            mLanes.correctionPos[0], mLanes.delayPos[0]);
  LeaveLanesBehind(1);
  StoreMain(s);
  return mLastOutput;
}

template <class Rule, int kForms>
void VX_BlepOscRendered<Rule, kForms>::RenderBlockPoly()
{
  if constexpr ((kForms & kRenderBlocks) != 0) RenderMainPolyWith(Rule(*this));
}

template <class Rule, int kForms>
void VX_BlepOscRendered<Rule, kForms>::RenderBlockTable()
{
  if constexpr ((kForms & kRenderBlocks) != 0) RenderMainTableWith(Rule(*this));
}

template <class Rule, int kForms>
void VX_BlepOscRendered<Rule, kForms>::RenderLanesPoly(int laneCount)
{
  if constexpr ((kForms & kRenderBlocks) != 0) RenderLanesPolyWith(Rule(*this), laneCount);
}

template <class Rule, int kForms>
void VX_BlepOscRendered<Rule, kForms>::RenderLanesTable(int laneCount)
{
  if constexpr ((kForms & kRenderBlocks) != 0) RenderLanesTableWith(Rule(*this), laneCount);
}

template <class Rule, int kForms>
float VX_BlepOscRendered<Rule, kForms>::TickPoly()
{
  if constexpr ((kForms & kRenderTicks) != 0)
    return TickPolyWith(Rule(*this));
  else
    return 0.0f;
}

template <class Rule, int kForms>
float VX_BlepOscRendered<Rule, kForms>::TickTable()
{
  if constexpr ((kForms & kRenderTicks) != 0)
    return TickTableWith(Rule(*this));
  else
    return 0.0f;
}
