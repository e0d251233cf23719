#include "dsp/filters.h"

#include "dsp/cpu_dispatch.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>
#include <xmmintrin.h>

namespace
{
constexpr double kTwoPi = 6.28318530717958647692;
// Added to the input of every recursion whose input can fall to exactly 0, so that decaying
// states settle near 1e-18 instead of sinking into denormal range.
constexpr float kAntiDenormal = 1e-18f;
// A one-pole coefficient in (0, 1) neither freezes nor overshoots, and keeps k finite.
constexpr float kMinOnePole = 0.00001f;
constexpr float kMaxOnePole = 0.99999f;
// The resonance loop gain k = r / (1 - g) + r grows without bound as g nears 1, which the top
// of the cutoff range reaches at low host rates (at 22.05 kHz k came near 1e5 and the voice
// blew up). The coefficient is held where the top note lies at 44.1 kHz, four times
// oversampled: from 44.1 kHz up nothing changes, below it the cutoff stops there and the loop
// gain stays what it is at 44.1 kHz.
constexpr float kLowestFullRangeRate = 4.0f * 44100.0f;
constexpr int kTopNote = 128;       // the tables hold this note's values above it
constexpr int kLimitKneeNote = 122; // the resonance limit falls from here to 0 at the top note
constexpr float kPostDamping = 1.0f;
constexpr int kN = VX_FilterBase::kBlockSize;

// ----- Note tables: 2048 entries plus a guard over notes -1024 ... 1023 (x = note / 128).

int TableNote(int i)
{
  return std::min(i - 1024, kTopNote);
}

double TablePhase(int i, float sampleRate)
{
  const double hz = 440.0 * std::pow(2.0, (TableNote(i) - 69) / 12.0);
  return kTwoPi * hz / sampleRate;
}

struct TablePoint
{
  int index;
  float fraction;
};

/** Where a normalized pitch falls in a note table, held inside it (NaN at the bottom). */
TablePoint NotePoint(float cutoff)
{
  constexpr float kLast = static_cast<float>(VX_FilterBase::kTableSize);
  float j = (cutoff + 8.0f) * 128.0f;
  j = j > 0.0f ? std::min(j, kLast) : 0.0f;
  const int i = std::min(static_cast<int>(j), VX_FilterBase::kTableSize - 1);
  return {i, j - static_cast<float>(i)};
}

float Interpolate(const float* table, TablePoint p)
{
  return table[p.index] + (table[p.index + 1] - table[p.index]) * p.fraction;
}

// ----- Saturation curves, written as u/c plus a correction so that a huge u gives u/c rather
// than inf/inf.

/** u·(u² + 27) / (4·u² + 27) */
inline float Sat4(float u)
{
  return 0.25f * u * (1.0f + 81.0f / (4.0f * u * u + 27.0f));
}

/** u·(u² + 27) / (c·u² + 27) = (u/c)·(1 + 27·(c - 1) / (c·u² + 27)) */
struct SatCurve
{
  SatCurve() : SatCurve(1.5f) {}
  explicit SatCurve(float c) : SatCurve(c, 1.0f / c, 27.0f * (c - 1.0f)) {}
  SatCurve(float c, float inverse, float excess) : c(c), inverse(inverse), excess(excess) {}
  float operator()(float u) const { return u * inverse * (1.0f + excess / (c * u * u + 27.0f)); }

  float c;
  float inverse;
  float excess;
};

// ----- One sample of one channel. The feedback term uses the states from before the update.
//
// Without resonance (k = 0) the feedback term is a signed zero whose saturation adds nothing to
// the third stage, so kFeedback = false leaves it out: the result is the same to the bit, and the
// third stage no longer waits for the saturations of the fourth (the states that only feed the
// feedback keep running, ready for when the resonance returns).

template <bool kFeedback>
inline float TickSmooth(VX_LadderState& s, float x, float g, float k, const SatCurve& sat)
{
  const float fb = k * (s.z - s.s4);
  s.s1 += g * (x + kAntiDenormal - s.s1);
  s.s2 += g * (s.s1 - s.s2);
  s.s3 += g * ((kFeedback ? sat(fb) + s.s2 : s.s2) - s.s3);
  s.z = sat(s.s3);
  s.s4 += g * (s.z - s.s4);
  return s.s3;
}

template <bool kFeedback>
inline float TickRaw(VX_LadderState& s, float x, float g, float k)
{
  const float fb = k * (s.s3 - s.s4);
  s.s1 += g * (x + kAntiDenormal - s.s1);
  s.s2 += g * (s.s1 - s.s2);
  s.s3 += g * ((kFeedback ? Sat4(fb) + s.s2 : s.s2) - s.s3);
  s.s4 += g * (s.s3 - s.s4);
  return s.s3;
}

template <bool kFeedback>
inline float TickBandPass(VX_LadderState& s, float x, float g, float k)
{
  const float fb = k * (s.s3 - s.s4);
  s.s1 += g * (x + kAntiDenormal - s.s1);
  s.s2 += g * (s.s1 - s.s2);
  // s1 - s2 settles to exactly 0 under a constant input, hence a second offset here.
  const float bandPass = s.s1 - s.s2;
  s.s3 += g * ((kFeedback ? Sat4(fb) + bandPass : bandPass) + kAntiDenormal - s.s3);
  s.s4 += g * (s.s3 - s.s4);
  return s.s3 - s.s4;
}

// LP2's drive path: the ladder with the saturation covering input and feedback, whose fourth
// pole feeds a state-variable low-pass. The two recursions meet only at s4, so a block runs the
// ladder first and the post-filter after it, which halves the state each loop keeps live.

inline float TickDrivenLadder(VX_LadderState& s, float x, float g, float k, float inputGain)
{
  s.s1 += g * (x * inputGain + kAntiDenormal - s.s1);
  s.s2 += g * (s.s1 - s.s2);
  const float u = k * (s.s3 - s.s4) + s.s2;
  s.s3 += g * (Sat4(u) - s.s3);
  s.s4 += g * (s.s3 - s.s4);
  return s.s4;
}

inline float TickPostFilter(VX_CutoffTable::State& p, float s4, float outputGain, float c)
{
  const float hp = s4 * outputGain + kAntiDenormal - p.lp - kPostDamping * p.bp;
  p.bp += c * hp;
  p.lp += c * p.bp;
  return Sat4(p.lp);
}

/** The coefficients one ladder recursion uses for a block. */
struct LadderCoefficients
{
  float g;
  float k;
  SatCurve sat;
};

// ----- All-pass sections.

// A direct-form section is stable only for |a| < 1; the note table reaches 1.4 for the
// feedback forms, whose coefficient is 1 - a.
constexpr float kMaxDirectCoefficient = 0.99999f;

/** (a + z^-1) / (1 + a·z^-1) */
inline float DirectSection(float& s, float a, float x)
{
  const float y = a * x + s;
  s = x - a * y;
  return y;
}

/** (z^-1 - d) / (1 - d·z^-1) */
inline float FeedbackSection(float& s, float d, float x)
{
  const float y = s - d * x;
  s = x + d * y;
  return y;
}

float StableDirect(float a)
{
  return std::clamp(a, -kMaxDirectCoefficient, kMaxDirectCoefficient);
}

// Resonance limit shapes per type (base, span, resonance scale).
constexpr VX_ResonanceShape kSmoothShape{1.04f, 0.21f, 1.25f};
constexpr VX_ResonanceShape kRawShape{1.02f, 1.78f, 1.8f};
constexpr VX_ResonanceShape kBandPassShape{1.0f, 1.18f, 1.25f};
} // namespace

// ----- VX_FilterBase

VX_FilterBase::VX_FilterBase(VX_ResonanceShape shape) : mShape(shape), mAvx2(VX_CpuHasAvx2())
{
  SetSampleRate(44100.0f);
}

void VX_FilterBase::SetSampleRate(float sampleRate)
{
  mSampleRate = sampleRate;
  BuildTables();
  mCachedCutoff = -1.0f;
  mCachedResonance = -1.0f;
  ClearState();
  OnSampleRateChanged();
}

void VX_FilterBase::BuildTables()
{
  const double ceiling =
      std::min<double>(kMaxOnePole, TableSine(TablePhase(kTableSize, kLowestFullRangeRate)));
  for (int i = 0; i <= kTableSize; ++i)
  {
    const double g = TableSine(TablePhase(i, mSampleRate));
    mCoefficientTable[i] = static_cast<float>(std::clamp<double>(g, kMinOnePole, ceiling));
    // The limit grows from base at note 122 to base + span at note 0 and below, and falls
    // linearly from base at note 122 to 0 at note 128: a cutoff that high allows no resonance.
    const int note = TableNote(i);
    const double e = std::clamp(1.0 - note / static_cast<double>(kLimitKneeNote), 0.0, 1.0);
    double limit = mShape.base + mShape.span * (std::pow(11.0, e) - 1.0) / 10.0;
    if (note > kLimitKneeNote)
      limit *= (kTopNote - note) / static_cast<double>(kTopNote - kLimitKneeNote);
    mLimitTable[i] = static_cast<float>(limit);
  }
}

void VX_FilterBase::SetParams(float cutoff, float resonance)
{
  if (cutoff == mCachedCutoff && resonance == mCachedResonance) return;
  mCachedCutoff = cutoff;
  mCachedResonance = resonance;
  const TablePoint point = NotePoint(cutoff);
  const float g = Interpolate(mCoefficientTable, point);
  const float limit = Interpolate(mLimitTable, point);
  const float wanted = resonance * mShape.scale;
  const float r = wanted > 0.0f ? std::min(wanted, limit) : 0.0f; // NaN: no resonance
  const float k = r / (1.0f - g) + r;                             // finite: g < 1
  const SatCurve curve(std::max(1.5f, 16.0f * (r - 1.0f)));
  VX_LadderBank& b = *mBank;
  for (const int lane : {mVoice, VX_LadderBank::kVoices + mVoice})
  {
    b.g[lane] = g;
    b.k[lane] = k;
    b.curve[lane] = curve.c;
    b.inverse[lane] = curve.inverse;
    b.excess[lane] = curve.excess;
  }
}

void VX_FilterBase::ClearState()
{
  VX_LadderBank& b = *mBank;
  for (const int lane : {mVoice, VX_LadderBank::kVoices + mVoice})
    b.s1[lane] = b.s2[lane] = b.s3[lane] = b.s4[lane] = b.z[lane] = b.postLp[lane] =
        b.postBp[lane] = 0.0f;
}

void VX_FilterBase::AttachToBank(VX_LadderBank& bank, int voice)
{
  bank.CopyVoice(voice, *mBank, mVoice);
  mBank = &bank;
  mVoice = voice;
}

// ----- VX_LadderBank

VX_LadderBank::VX_LadderBank()
{
  const SatCurve plain;
  for (int lane = 0; lane < kLanes; ++lane)
  {
    s1[lane] = s2[lane] = s3[lane] = s4[lane] = z[lane] = postLp[lane] = postBp[lane] = 0.0f;
    g[lane] = k[lane] = 0.0f;
    curve[lane] = plain.c;
    inverse[lane] = plain.inverse;
    excess[lane] = plain.excess;
    std::fill(std::begin(x[lane]), std::end(x[lane]), 0.0f);
  }
}

void VX_LadderBank::CopyVoice(int to, const VX_LadderBank& source, int from)
{
  for (int channel = 0; channel < 2; ++channel)
  {
    const int t = channel * kVoices + to, f = channel * kVoices + from;
    for (auto field : {&VX_LadderBank::s1, &VX_LadderBank::s2, &VX_LadderBank::s3,
                       &VX_LadderBank::s4, &VX_LadderBank::z, &VX_LadderBank::g, &VX_LadderBank::k,
                       &VX_LadderBank::curve, &VX_LadderBank::inverse, &VX_LadderBank::excess,
                       &VX_LadderBank::postLp, &VX_LadderBank::postBp})
      (this->*field)[t] = (source.*field)[f];
  }
}

namespace
{
/** Four rows of four samples, from rows inStride floats apart to columns outStride apart. */
VX_INLINE_BODY void TransposeQuad(const float* in, int inStride, float* out, int outStride)
{
  __m128 r0 = _mm_load_ps(in);
  __m128 r1 = _mm_load_ps(in + inStride);
  __m128 r2 = _mm_load_ps(in + 2 * inStride);
  __m128 r3 = _mm_load_ps(in + 3 * inStride);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  _mm_store_ps(out, r0);
  _mm_store_ps(out + outStride, r1);
  _mm_store_ps(out + 2 * outStride, r2);
  _mm_store_ps(out + 3 * outStride, r3);
}

/**
 * Runs tick over the first N lanes of bank: every step of a sample works on all lanes at once,
 * and the compiler turns the lane loops into vector instructions. Vector and scalar arithmetic
 * round alike, so a lane's result is exactly that of filtering it alone.
 */
template <int N, class Tick, class Post>
VX_INLINE_BODY void RunLanes(VX_LadderBank& b, Tick tick, Post post)
{
  static_assert(N % 4 == 0 && kN == 4);
  // The lanes' blocks turned sample-major, four lanes at a time in registers.
  alignas(16) float x[kN][N];
  for (int c = 0; c < N; c += 4)
    TransposeQuad(b.x[c], kN, &x[0][c], N);
  for (int j = 0; j < kN; ++j)
    for (int c = 0; c < N; ++c)
    {
      VX_LadderState s{b.s1[c], b.s2[c], b.s3[c], b.s4[c], b.z[c]};
      const LadderCoefficients co{b.g[c], b.k[c], SatCurve(b.curve[c], b.inverse[c], b.excess[c])};
      x[j][c] = tick(co, s, x[j][c]);
      b.s1[c] = s.s1;
      b.s2[c] = s.s2;
      b.s3[c] = s.s3;
      b.s4[c] = s.s4;
      b.z[c] = s.z;
    }
  if constexpr (!std::is_null_pointer_v<Post>)
    for (int j = 0; j < kN; ++j)
      for (int c = 0; c < N; ++c)
      {
        VX_CutoffTable::State p{b.postLp[c], b.postBp[c]};
        x[j][c] = post(p, x[j][c]);
        b.postLp[c] = p.lp;
        b.postBp[c] = p.bp;
      }
  for (int c = 0; c < N; c += 4)
    TransposeQuad(&x[0][c], N, b.x[c], kN);
}

template <int N, class Tick, class Post>
void RunLanesPlain(VX_LadderBank& b, Tick tick, Post post)
{
  RunLanes<N>(b, tick, post);
}

/** Eight lanes fill one AVX2 vector, sixteen two. */
template <int N, class Tick, class Post>
VX_TARGET_AVX2 void RunLanesAvx2(VX_LadderBank& b, Tick tick, Post post)
{
  RunLanes<N>(b, tick, post);
}

/** Calls f(block, bank block) for each channel block of voice that is not its bank block
 *  already (the mono path runs on channel B). */
template <class F>
void ForChannelBlocks(VX_LadderBank& b, const VX_FilterBase::VoiceBlock& voice, int lane,
                      bool stereo, F f)
{
  float* const channelB = stereo ? voice.right : voice.left;
  float* const laneB = b.x[lane];
  if (channelB != laneB) f(channelB, laneB);
  if (!stereo) return;
  float* const laneA = b.x[VX_LadderBank::kVoices + lane];
  if (voice.left != laneA) f(voice.left, laneA);
}

/** Bit v set where voice lane v has feedback (k != 0; a NaN counts as feedback). */
unsigned ResonantVoiceLanes(const VX_LadderBank& b)
{
  static_assert(VX_LadderBank::kVoices == 8);
  const __m128 zero = _mm_setzero_ps();
  const int low = _mm_movemask_ps(_mm_cmpneq_ps(_mm_load_ps(b.k), zero));
  const int high = _mm_movemask_ps(_mm_cmpneq_ps(_mm_load_ps(b.k + 4), zero));
  return static_cast<unsigned>(low | high << 4);
}

} // namespace

// The pass runs the narrowest lane set holding every voice of it; the lanes in it that no voice
// uses (voices that are silent now) run on whatever they hold and get their state back afterwards.
template <class Tick, class Post>
void VX_FilterBase::RunLadders(const LanePass& pass, Tick tick, Post post)
{
  VX_LadderBank& b = *pass.bank;
  const unsigned used = pass.voiceLanes;
  const bool stereo = pass.stereo, avx2 = pass.avx2;
  constexpr int kVoices = VX_LadderBank::kVoices;
  constexpr unsigned kLowHalf = (1u << kVoices / 2) - 1;
  const bool feedback = (ResonantVoiceLanes(b) & used) != 0;
  const int width = (used & ~kLowHalf) == 0 ? kVoices / 2 : kVoices;
  const int n = stereo ? kVoices + width : width;
  const unsigned idle = ~used & ((1u << kVoices) - 1);
  float* const states[] = {b.s1, b.s2, b.s3, b.s4, b.z, b.postLp, b.postBp};
  // Without post-filters their states stay as they are.
  constexpr int kStates = std::is_null_pointer_v<Post> ? 5 : std::extent_v<decltype(states)>;
  float kept[kStates][VX_LadderBank::kLanes];
  const auto forIdleLanes = [&](auto f)
  {
    for (int c = 0; c < n; ++c)
      if (idle >> (c % kVoices) & 1u)
        for (int i = 0; i < kStates; ++i)
          f(kept[i][c], states[i][c]);
  };
  // Stereo passes of four voices also run the mono lanes of the upper four.
  if (idle != 0) forIdleLanes([](float& keep, float state) { keep = state; });

  const auto run = [&](auto withFeedback)
  {
    const auto laneTick = [&](const LadderCoefficients& co, VX_LadderState& s, float x)
    { return tick(withFeedback, co, s, x); };
    // One voice costs one vector's worth.
    switch (n)
    {
    case kVoices / 2:
      return RunLanesPlain<kVoices / 2>(b, laneTick, post);
    case kVoices:
      return avx2 ? RunLanesAvx2<kVoices>(b, laneTick, post)
                  : RunLanesPlain<kVoices>(b, laneTick, post);
    case kVoices + kVoices / 2:
      return avx2 ? RunLanesAvx2<kVoices + kVoices / 2>(b, laneTick, post)
                  : RunLanesPlain<kVoices + kVoices / 2>(b, laneTick, post);
    default:
      return avx2 ? RunLanesAvx2<2 * kVoices>(b, laneTick, post)
                  : RunLanesPlain<2 * kVoices>(b, laneTick, post);
    }
  };
  if (feedback)
    run(std::true_type());
  else
    run(std::false_type());

  if (idle != 0) forIdleLanes([](float keep, float& state) { state = keep; });
}

void VX_FilterBase::ProcessVoices(const VoiceBlock* voices, int count, bool stereo, bool driven)
{
  VX_FilterBase& first = *voices[0].filter;
  int lanes[kMaxVoices];
  bool shared = true;
  for (int v = 0; v < count; ++v)
  {
    lanes[v] = voices[v].filter->mVoice;
    shared &= voices[v].filter->mBank == first.mBank;
  }
  // Voices that did not mix into their bank blocks have their samples copied there and back.
  const auto runIn = [&](VX_LadderBank& bank)
  {
    unsigned used = 0;
    for (int v = 0; v < count; ++v)
    {
      used |= 1u << lanes[v];
      ForChannelBlocks(bank, voices[v], lanes[v], stereo,
                       [](float* block, float* lane) { std::copy_n(block, kN, lane); });
    }
    first.RunPass({&bank, used, stereo, driven, first.mAvx2});
    for (int v = 0; v < count; ++v)
      ForChannelBlocks(bank, voices[v], lanes[v], stereo,
                       [](float* block, float* lane) { std::copy_n(lane, kN, block); });
  };
  if (shared)
  {
    runIn(*first.mBank);
    return;
  }
  // Filters of different banks (filters on their own) meet in a bank for the pass.
  VX_LadderBank pass;
  for (int v = 0; v < count; ++v)
  {
    const VX_FilterBase& f = *voices[v].filter;
    pass.CopyVoice(v, *f.mBank, f.mVoice);
    lanes[v] = v;
  }
  runIn(pass);
  for (int v = 0; v < count; ++v)
  {
    VX_FilterBase& f = *voices[v].filter;
    f.mBank->CopyVoice(f.mVoice, pass, v);
  }
}

void VX_FilterBase::ProcessBankVoices(unsigned voiceLanes, bool stereo, bool driven)
{
  RunPass({mBank, voiceLanes, stereo, driven, mAvx2});
}

void VX_FilterBase::ProcessBlock(const float* in, float* out)
{
  std::copy_n(in, kN, out);
  const VoiceBlock voice{this, out, nullptr};
  ProcessVoices(&voice, 1, false, false);
}

void VX_FilterBase::ProcessBlockDriven(const float* in, float* out)
{
  std::copy_n(in, kN, out);
  const VoiceBlock voice{this, out, nullptr};
  ProcessVoices(&voice, 1, false, true);
}

void VX_FilterBase::ProcessStereoBlock(const float* inA, const float* inB, float* outA, float* outB)
{
  std::copy_n(inA, kN, outA);
  std::copy_n(inB, kN, outB);
  const VoiceBlock voice{this, outA, outB};
  ProcessVoices(&voice, 1, true, false);
}

void VX_FilterBase::ProcessStereoBlockDriven(const float* inA, const float* inB, float* outA,
                                             float* outB)
{
  std::copy_n(inA, kN, outA);
  std::copy_n(inB, kN, outB);
  const VoiceBlock voice{this, outA, outB};
  ProcessVoices(&voice, 1, true, true);
}

// ----- VX_Filter18dBLP_Smooth

VX_Filter18dBLP_Smooth::VX_Filter18dBLP_Smooth() : VX_FilterBase(kSmoothShape) {}

void VX_Filter18dBLP_Smooth::RunPass(const LanePass& pass)
{
  RunLadders(pass, [](auto withFeedback, const LadderCoefficients& co, VX_LadderState& s, float x)
             { return TickSmooth<decltype(withFeedback)::value>(s, x, co.g, co.k, co.sat); });
}

// ----- VX_Filter18dBLP_Raw

VX_Filter18dBLP_Raw::VX_Filter18dBLP_Raw() : VX_FilterBase(kRawShape)
{
  // The base constructor set the rate before this object's overrides existed.
  mPost.SetRange(SampleRate(), kPostLowHz, kPostHighHz);
}

void VX_Filter18dBLP_Raw::OnSampleRateChanged()
{
  mPost.SetRange(SampleRate(), kPostLowHz, kPostHighHz);
  // The record's post coefficient belongs to the old rate: the next UpdateDrive recomputes it.
  mDrive->amount = VX_FilterDrive::kAmountRateChanged;
}

void VX_Filter18dBLP_Raw::UpdateDrive(float drive)
{
  VX_FilterDrive& record = *mDrive;
  if (drive == record.amount) return;
  const float d = drive > 0.0f ? std::min(drive, 1.0f) : 0.0f; // NaN: no drive
  record.amount = drive;
  // All voices run at one rate, so this filter's table serves every voice's post-filter.
  mPost.SetCutoffHz((1.0f - d) * (1.0f - d) * 17000.0f + 4000.0f);
  record.postCoefficient = mPost.Coefficient();
  record.inputGain = 1.0f + d;
  record.outputGain = 1.0f + 4.25f * d;
}

void VX_Filter18dBLP_Raw::RunPass(const LanePass& pass)
{
  if (!pass.driven)
  {
    RunLadders(pass, [](auto withFeedback, const LadderCoefficients& co, VX_LadderState& s, float x)
               { return TickRaw<decltype(withFeedback)::value>(s, x, co.g, co.k); });
    return;
  }

  // The drive record is shared, so its gains and post coefficient hold for every voice.
  const VX_FilterDrive& drive = *mDrive;
  const float inputGain = drive.inputGain, outputGain = drive.outputGain;
  const float c = drive.postCoefficient;
  RunLadders(
      pass,
      [=](auto, const LadderCoefficients& co, VX_LadderState& s, float x)
      { return TickDrivenLadder(s, x, co.g, co.k, inputGain); },
      [=](VX_CutoffTable::State& p, float x) { return TickPostFilter(p, x, outputGain, c); });
}

// ----- VX_Filter18dBBP_Smooth

VX_Filter18dBBP_Smooth::VX_Filter18dBBP_Smooth() : VX_FilterBase(kBandPassShape) {}

void VX_Filter18dBBP_Smooth::RunPass(const LanePass& pass)
{
  RunLadders(pass, [](auto withFeedback, const LadderCoefficients& co, VX_LadderState& s, float x)
             { return TickBandPass<decltype(withFeedback)::value>(s, x, co.g, co.k); });
}

// ----- VX_FilterAllPass

VX_FilterAllPass::VX_FilterAllPass()
{
  SetSampleRate(44100.0f);
}

void VX_FilterAllPass::SetSampleRate(float sampleRate)
{
  for (int i = 0; i <= kTableSize; ++i)
  {
    const double a = TableSine(TablePhase(i, sampleRate));
    mTable[i] = static_cast<float>(std::clamp<double>(a, 0.0, kMaxCoefficient));
  }
  mCachedCutoff = -1.0f;
  ClearState();
}

void VX_FilterAllPass::SetParams(float cutoff)
{
  if (cutoff == mCachedCutoff) return;
  mCachedCutoff = cutoff;
  mA = Interpolate(mTable, NotePoint(cutoff));
}

void VX_FilterAllPass::ClearState()
{
  std::fill(std::begin(mS), std::end(mS), 0.0f);
  mY2 = mY4 = 0.0f;
}

float VX_FilterAllPass::ProcessSample(float x)
{
  return DirectSection(mS[0], StableDirect(mA), x + kAntiDenormal);
}

float VX_FilterAllPass::ProcessTwoStage(float x, float b)
{
  const float a = StableDirect(b);
  return DirectSection(mS[1], a, DirectSection(mS[0], a, x + kAntiDenormal));
}

float VX_FilterAllPass::ProcessTwoStageFeedback(float x, float fb)
{
  const float d = 1.0f - mA;
  const float in = x + kAntiDenormal - fb * mY2;
  mY2 = FeedbackSection(mS[1], d, FeedbackSection(mS[0], d, in));
  return mY2;
}

float VX_FilterAllPass::ProcessFourStageFeedback(float x, float fb)
{
  const float d = 1.0f - mA;
  const float in1 = x + kAntiDenormal - fb * mY2;
  const float y2 = FeedbackSection(mS[1], d, FeedbackSection(mS[0], d, in1));
  const float in3 = y2 - fb * mY4;
  mY4 = FeedbackSection(mS[3], d, FeedbackSection(mS[2], d, in3));
  mY2 = y2;
  return mY4;
}
