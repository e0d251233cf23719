#pragma once
// The voice filters: three-pole (18 dB per octave) resonant low-passes and a band-pass built from
// one-pole stages s += g·(input - s), and the first-order all-pass of the phase delays.
//
// A voice owns one filter of each type and processes the active one through a VX_FilterBase
// pointer, one virtual call per block of four oversampled samples (mono, or two channels for
// stereo unison). The resonance loop feeds back the high-pass part of the third stage (s3 - s4)
// positively, so resonance leaves the pass band at unity gain; the loop's self-oscillation point
// is r = 1 at every cutoff because the feedback gain is k = r·(2 - g)/(1 - g).
//
// Cutoffs are normalized pitches x = note / 128, looked up in 2048-point tables over notes
// -1024 ... 1023; a one-pole coefficient g = 2·sin(2·pi·f(note) / rate) puts the resonant peak at
// twice the note's frequency.
//
// Thread contract: audio thread. SetSampleRate evaluates a few thousand transcendental
// functions: call it on a rate change only.

#include "dsp/cutoff_table.h"

#include <cstddef>

/** Resonance limit shape of one filter type (see BuildTables). */
struct VX_ResonanceShape
{
  float base;  // limit at and above note 122
  float span;  // the limit grows by up to span toward note 0
  float scale; // resonance 0 ... 1 maps to r = resonance · scale before the limit
};

/** State of one channel: the four poles and LP1's saturated third stage z. */
struct VX_LadderState
{
  float s1 = 0.0f;
  float s2 = 0.0f;
  float s3 = 0.0f;
  float s4 = 0.0f;
  float z = 0.0f;
};

/**
 * The ladder states and coefficients of up to kVoices filters of one type, lane-major: the pass
 * that filters every voice runs the recursions straight from these arrays, one lane per channel,
 * so nothing is gathered or scattered per sample but the samples themselves. Voice v's channel B
 * (the mono channel) is lane v, its channel A lane kVoices + v. A filter keeps its state and
 * coefficients in the bank it is attached to (at first a bank of its own).
 */
struct VX_LadderBank
{
  static constexpr int kVoices = 8;
  static constexpr int kLanes = 2 * kVoices;
  static constexpr int kBlockSize = 4;

  VX_LadderBank();
  /** Both channels of voice lane from's place in bank source to voice lane to here. */
  void CopyVoice(int to, const VX_LadderBank& source, int from);

  alignas(32) float s1[kLanes];
  alignas(32) float s2[kLanes];
  alignas(32) float s3[kLanes];
  alignas(32) float s4[kLanes];
  alignas(32) float z[kLanes]; // LP1's saturated third stage
  alignas(32) float g[kLanes]; // one-pole coefficient
  alignas(32) float k[kLanes]; // feedback gain
  // LP1's saturation curve u·(u² + 27) / (c·u² + 27), whose c follows the resonance, with the
  // 1 / c and 27·(c - 1) its evaluation uses, worked out once per change instead of per sample.
  alignas(32) float curve[kLanes];
  alignas(32) float inverse[kLanes];
  alignas(32) float excess[kLanes];
  // LP2's state-variable post-filters of the drive path (low-pass and band-pass states).
  alignas(32) float postLp[kLanes];
  alignas(32) float postBp[kLanes];
  alignas(32) float x[kLanes][kBlockSize]; // per lane, the block being filtered
};

/**
 * Drive settings shared by all voices' LP2 filters of one engine. The engine brings it up to date
 * through any LP2 filter's UpdateDrive before the voices render.
 */
struct VX_FilterDrive
{
  static constexpr float kAmountUnset = 1.0001f;      // at construction
  static constexpr float kAmountRateChanged = 1.001f; // after a filter's sample rate changed

  float amount = kAmountUnset; // drive amount d (0 ... 1) the gains below were made for
  float inputGain = 1.0f;
  float outputGain = 1.0f;
  float postCoefficient = 0.0f; // post-filter coefficient; 0 (silence) until the first update
};

class VX_FilterBase
{
public:
  static constexpr int kBlockSize = 4;
  static constexpr int kTableSize = 2048; // plus one guard entry

  virtual ~VX_FilterBase() = default;
  VX_FilterBase(const VX_FilterBase&) = delete;
  VX_FilterBase& operator=(const VX_FilterBase&) = delete;

  /** Rebuilds the tables for the (oversampled) rate and clears the state; the coefficients keep
   * their old values until the next SetParams. */
  void SetSampleRate(float sampleRate);
  /** Cutoff as a normalized pitch (held inside -8 ... 8), resonance 0 ... 1; cached. */
  void SetParams(float cutoff, float resonance);
  /** Silences the filter: every state to 0. */
  void ClearState();

  /** One voice's four-sample block(s), filtered in place; mono voices use left only. */
  struct VoiceBlock
  {
    VX_FilterBase* filter;
    float* left;
    float* right;
  };
  static constexpr int kMaxVoices = VX_LadderBank::kVoices;

  /**
   * Filters the blocks of up to kMaxVoices voices whose filters all have this object's type, in
   * one pass. The recursions of different voices are independent, so running them side by side
   * lets the processor overlap their latencies; each voice's result is exactly what filtering it
   * alone gives. With driven, LP2 runs its drive path and the other types their plain one.
   */
  void ProcessVoices(const VoiceBlock* voices, int count, bool stereo, bool driven);
  /**
   * As ProcessVoices, for the voices of this filter's bank that mixed into their bank blocks
   * (BlockA, BlockB): bit v of voiceLanes stands for voice lane v. Nothing is gathered, so the
   * voice manager's per-sample pass costs the filtering alone.
   */
  void ProcessBankVoices(unsigned voiceLanes, bool stereo, bool driven);

  // One voice's block(s); an output may be the same buffer as its input.
  void ProcessBlock(const float* in, float* out);
  void ProcessStereoBlock(const float* inA, const float* inB, float* outA, float* outB);
  /** With "Filter Drive Active": LP2 runs its drive path, the other types as ProcessBlock. */
  void ProcessBlockDriven(const float* in, float* out);
  void ProcessStereoBlockDriven(const float* inA, const float* inB, float* outA, float* outB);

  float SampleRate() const { return mSampleRate; }
  /** Chooses whether the passes this filter runs (in ProcessVoices: the first voice's filter)
   *  run eight or more recursions in AVX2 vectors (at first: where the processor has them).
   *  On only where VX_CpuHasAvx2() holds; both paths give the same bits. */
  void UseAvx2(bool on) { mAvx2 = on; }

  /** The bank's block of channel A (left in stereo) and of channel B (the mono channel, right in
   *  stereo): a voice that mixes into them spares the filter pass copying its samples. */
  float* BlockA() { return mBank->x[VX_LadderBank::kVoices + mVoice]; }
  float* BlockB() { return mBank->x[mVoice]; }

  /** Moves this filter's state and coefficients into bank, as voice lane voice there; the
   *  voice manager's filters of one type share one bank. */
  void AttachToBank(VX_LadderBank& bank, int voice);

protected:
  explicit VX_FilterBase(VX_ResonanceShape shape);

  /** One pass: the voice lanes of bank whose blocks it filters in place. */
  struct LanePass
  {
    VX_LadderBank* bank;
    unsigned voiceLanes; // bit v: voice lane v (and lane kVoices + v in stereo)
    bool stereo;
    bool driven;
    bool avx2;
  };
  /** Runs this filter type over pass (LP2 picks its drive path from pass.driven). */
  virtual void RunPass(const LanePass& pass) = 0;
  /** Runs tick(withFeedback, coefficients, state, x) over the ladder recursions of pass, in
   *  place; withFeedback is std::false_type when no voice has resonance. After the ladders
   *  have run the block, post(state, x) runs each channel's post-filter over their outputs. */
  template <class Tick, class Post = std::nullptr_t>
  static void RunLadders(const LanePass& pass, Tick tick, Post post = nullptr);

  /** Rebuilds what a subclass derives from the sample rate (LP2's post-filter table). */
  virtual void OnSampleRateChanged() {}

private:
  void BuildTables();

  VX_ResonanceShape mShape;
  float mCachedCutoff = -1.0f;
  float mCachedResonance = -1.0f;
  float mSampleRate = 0.0f;
  bool mAvx2 = false;
  // Both channels' state and the coefficients from SetParams; the mono path runs on channel B,
  // so a change between mono and stereo processing continues channel B without a step.
  VX_LadderBank mOwnBank;
  VX_LadderBank* mBank = &mOwnBank;
  int mVoice = 0;                          // voice lane in the bank
  float mCoefficientTable[kTableSize + 1]; // G: one-pole coefficient per note
  float mLimitTable[kTableSize + 1];       // R: largest r per note
};

/** "FILTER LP1": soft saturation whose curve hardens with the resonance. */
class VX_Filter18dBLP_Smooth final : public VX_FilterBase
{
public:
  VX_Filter18dBLP_Smooth();

private:
  void RunPass(const LanePass& pass) override;
};

/** "FILTER LP2": stronger resonance with a fixed saturation curve, and the drive path. */
class VX_Filter18dBLP_Raw final : public VX_FilterBase
{
public:
  static constexpr float kPostLowHz = 4000.0f;
  static constexpr float kPostHighHz = 21000.0f;

  VX_Filter18dBLP_Raw();

  /** Shares the engine's drive record (by default each filter has a record of its own). */
  void SetDriveRecord(VX_FilterDrive& drive) { mDrive = &drive; }
  const VX_FilterDrive& DriveRecord() const { return *mDrive; }
  /**
   * Brings the drive record to drive amount d (0 ... 1): input gain 1 + d, output gain
   * 1 + 4.25·d, post-filter at (1 - d)²·17000 + 4000 Hz. Returns at once when the record already
   * holds d.
   */
  void UpdateDrive(float drive);

private:
  void RunPass(const LanePass& pass) override;
  void OnSampleRateChanged() override;

  VX_CutoffTable mPost; // the drive path's post-filter coefficient (its states are in the bank)
  VX_FilterDrive mOwnDrive;
  VX_FilterDrive* mDrive = &mOwnDrive;
};

/** "FILTER BP": the third stage is fed with the high-pass part of the first two. */
class VX_Filter18dBBP_Smooth final : public VX_FilterBase
{
public:
  VX_Filter18dBBP_Smooth();

private:
  void RunPass(const LanePass& pass) override;
};

/**
 * First-order all-pass sections for the phase delays, one sample at a time at the host rate.
 * The coefficient a comes from a note table (SetParams) or from another all-pass
 * (GetCoefficient / SetCoefficient).
 */
class VX_FilterAllPass
{
public:
  static constexpr int kTableSize = VX_FilterBase::kTableSize;
  static constexpr float kMaxCoefficient = 1.4f;

  VX_FilterAllPass();

  /** Rebuilds the table, invalidates the cache and clears the state. */
  void SetSampleRate(float sampleRate);
  /** a = 2·sin(2·pi·f(note) / rate), clamped to 0 ... 1.4; cutoff is a normalized pitch. */
  void SetParams(float cutoff);
  float GetCoefficient() const { return mA; }
  void SetCoefficient(float a) { mA = a; }
  void ClearState();

  /** (a + z^-1) / (1 + a·z^-1), with a held inside the stable range. */
  float ProcessSample(float x);
  /** Two such sections in series with coefficient b. */
  float ProcessTwoStage(float x, float b);
  /** Two sections (z^-1 - d) / (1 - d·z^-1), d = 1 - a, around which the output is fed back
   * negatively (feedback fb, one sample late). */
  float ProcessTwoStageFeedback(float x, float fb);
  /** Two feedback pairs as above in series, each with feedback fb. */
  float ProcessFourStageFeedback(float x, float fb);

private:
  float mA = 0.0f;
  float mCachedCutoff = -1.0f;
  float mS[4] = {}; // section states
  float mY2 = 0.0f; // output of the first pair, previous sample
  float mY4 = 0.0f; // output of the second pair, previous sample
  float mTable[kTableSize + 1];
};
