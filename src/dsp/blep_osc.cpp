/*
 * Turns pitch into per-sample phase increments, resets and restarts oscillator state, and copies
 * that state to and from VX_OscState records. SetSampleRate fills a 1024-entry increment table,
 * one entry per semitone. LookupIncrement and SetLaneIncrements interpolate in that table, and the
 * pitch setters skip the work when their cached argument is unchanged. Restarts read a lane into a
 * record, set its cycle position, let the waveform's FromCyclePosition turn that into its own
 * state, and write the record back. AlignLanes rotates the lanes' correction and delay rings so
 * that their positions match lane 0's again.
 */
#include "dsp/blep_osc.h"

#include "dsp/phase_wrap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

constexpr float kInitialLaneIncrement = 1e-6f;
constexpr float kMainIncrementDefault = 0.01f;
// Highest table position whose next two entries exist: x just below 3.984375.
constexpr float kLastTablePosition = 1021.99994f;

/** A cycle position brought into [0, 2); a whole cycle is 2, so the waveform state it stands
 *  for is unchanged. */
float WrapCyclePosition(float c)
{
  return WrapInto(c, 0.0f, 2.0f);
}

} // namespace

float VX_BlepOsc::PitchTablePosition(float x)
{
  // Worked example: x = 0 gives 512 and x = -4 gives 0. Any x of 3.984375 or more is held at
  // 1021.99994, so k + 2 is at most 1023.
  const float j = (x + 4.0f) * 128.0f;
  return std::max(0.0f, std::min(kLastTablePosition, j)); // std::min(c, NaN) is c
}

VX_BlepOsc::VX_BlepOsc()
{
  // Inside the constructor, virtual calls resolve to VX_BlepOsc's own versions. This table is
  // therefore built with the base NoteToIncrement, and the base OnSampleRateChanged runs.
  SetSampleRate(44100.0f);
  Reset(-1, 1.0f);
}

void VX_BlepOsc::Reset(int typeId, float initialDirection)
{
  mTypeId = typeId;
  mInitialDirection = initialDirection;
  // The values follow Main's field order: phase, value, direction, amplitude, increment,
  // secondIncrement.
  mMain = {
      0.0f, 0.0f, initialDirection, initialDirection, kMainIncrementDefault, kMainIncrementDefault};
  mParam = 0.5f;
  // Only lanes 0 to 5 are set here, so slots 6 and 7 keep the zeros from mLanes{}.
  for (int i = 0; i < kMaxLanes; ++i)
  {
    mLanes.increment[i] = kInitialLaneIncrement;
    mLanes.secondIncrement[i] = kInitialLaneIncrement;
    mLanes.phase[i] = 0.0f;
    mLanes.value[i] = 0.0f;
    mLanes.direction[i] = initialDirection;
    mLanes.amplitude[i] = initialDirection;
    mLanes.correctionPos[i] = 0;
    mLanes.delayPos[i] = 0;
  }
  // Every ring position has just been set to 0, so no lane differs from lane 0.
  mLanesBehind = 0;
  ClearBlepState();
  InvalidatePitchCaches();
}

void VX_BlepOsc::ClearBlepState()
{
  for (auto& slot : mLanes.correction)
    std::fill(std::begin(slot), std::end(slot), 0.0f);
  for (auto& slot : mLanes.delay)
    std::fill(std::begin(slot), std::end(slot), 0.0f);
  std::fill(std::begin(mOutput), std::end(mOutput), 0.0f);
}

namespace
{
/** Moves one lane's column of a slot-major ring so that what was at slot from is at slot to. */
template <int kSlots>
void RotateColumn(float (&ring)[kSlots][VX_BlepOsc::kLaneSlots], int lane, int from, int to)
{
  // The column goes through a temporary because the source slots and the target slots overlap. The
  // & mask needs kSlots to be a power of two. Example with 16 slots, from = 3, to = 0: slot 3 goes
  // to 0 and slot 4 goes to 1.
  float column[kSlots];
  for (int k = 0; k < kSlots; ++k)
    column[k] = ring[(from + k) & (kSlots - 1)][lane];
  for (int k = 0; k < kSlots; ++k)
    ring[(to + k) & (kSlots - 1)][lane] = column[k];
}
} // namespace

void VX_BlepOsc::AlignLanes(unsigned lanes)
{
  // Lane 0 sets the positions, so the loop starts at lane 1, and bits at or above kMaxLanes are
  // ignored.
  for (int lane = 1; lane < kMaxLanes; ++lane)
    if ((lanes >> lane & 1u) != 0)
    {
      RotateColumn(mLanes.correction, lane, mLanes.correctionPos[lane], mLanes.correctionPos[0]);
      RotateColumn(mLanes.delay, lane, mLanes.delayPos[lane], mLanes.delayPos[0]);
      mLanes.correctionPos[lane] = mLanes.correctionPos[0];
      mLanes.delayPos[lane] = mLanes.delayPos[0];
    }
  // Only the lanes that were rotated are cleared, so the other lanes stay marked as behind.
  mLanesBehind &= ~lanes;
}

void VX_BlepOsc::SetSampleRate(float sampleRate)
{
  mSampleRate = sampleRate;
  mA4Increment = 440.0f / sampleRate;
  // The subclass's NoteToIncrement is used, so the sync types get their own table.
  for (int i = 0; i < kPitchTableSize; ++i)
    mPitchTable[i] = std::min(NoteToIncrement(static_cast<float>(i - kPitchTableSize / 2)), 1.0f);
  InvalidatePitchCaches();
  OnSampleRateChanged(sampleRate);
}

float VX_BlepOsc::NoteToIncrement(float note) const
{
  // This is 2^((note - 69) / 12) times the A4 increment.
  return std::exp((note - 69.0f) * kLn2Over12) * mA4Increment;
}

float VX_BlepOsc::NormalizedPitchToIncrement(float x) const
{
  // This is the same curve with 128 notes per pitch unit. Example: x = 69 / 128 gives exactly
  // mA4Increment.
  return std::exp((x - kPitchOfA4) * kPitchToLog) * mA4Increment;
}

float VX_BlepOsc::LookupIncrement(float x) const
{
  const float j = PitchTablePosition(x);
  const int k = static_cast<int>(j);
  // Linear interpolation between neighbouring entries. Because k is at most 1021, k + 1 always
  // exists.
  return mPitchTable[k] + (mPitchTable[k + 1] - mPitchTable[k]) * (j - static_cast<float>(k));
}

float VX_BlepOsc::SetLaneIncrements(float x, int laneCount, float detune)
{
  const float j = PitchTablePosition(x);
  const int k = static_cast<int>(j);
  const float frac = j - static_cast<float>(k);
  const float* t = mPitchTable;
  const float base = t[k] + (t[k + 1] - t[k]) * frac;
  // One table entry is one semitone. This is the interpolated increment one semitone up, minus
  // base, at the same fraction.
  const float semitone = (t[k + 1] + (t[k + 2] - t[k + 1]) * frac) - base;
  const int n = std::clamp(laneCount, 0, kMaxLanes);
  // Rows 0, 1, 3 and 5 are all zero, so those lane counts give every lane the base increment.
  // Lanes from n up keep their old increments.
  const float* spread = kSpread[n];
  for (int i = 0; i < n; ++i)
    mLanes.increment[i] = base + spread[i] * detune * semitone;
  return base;
}

void VX_BlepOsc::SetPitchLanes(float x, int laneCount, float detune)
{
  // Only x and detune are compared, so a call that changes only laneCount returns here.
  if (x == mPitchCache && detune == mDetuneCache) return;
  mPitchCache = x;
  mDetuneCache = detune;
  mMain.increment = SetLaneIncrements(x, laneCount, detune);
}

void VX_BlepOsc::SetPitch(float x)
{
  SetTablePitch(x);
}

void VX_BlepOsc::SetFrequency(float hz)
{
  if (hz == mPitchCache) return;
  mPitchCache = hz;
  // A whole cycle is a phase advance of 2. Example: 441 Hz at 44100 Hz gives 0.02.
  mMain.increment = 2.0f * hz / mSampleRate;
}

void VX_BlepOsc::SetSecondPitch(float x)
{
  if (x == mSecondPitchCache) return;
  mSecondPitchCache = x;
  mMain.secondIncrement = LookupIncrement(x);
}

void VX_BlepOsc::InvalidatePitchCaches()
{
  // NaN equals no argument, so the next setter call always recomputes.
  mPitchCache = std::numeric_limits<float>::quiet_NaN();
  mSecondPitchCache = std::numeric_limits<float>::quiet_NaN();
}

bool VX_BlepOsc::IsIntegerRatio(float y) const
{
  const float a = mMain.increment;
  float ratio = 1.0f;
  // The ratio is always the larger value over the smaller one. A zero value counts as ratio 1,
  // which passes the test. Example: y = 0.03, a = 0.01 gives 3, which is true.
  if (y > a)
    ratio = (a == 0.0f) ? 1.0f : y / a;
  else if (y < a)
    ratio = (y == 0.0f) ? 1.0f : a / y;
  return std::abs(ratio - std::round(ratio)) < 1e-6f;
}

void VX_BlepOsc::ToCyclePosition(VX_OscState& s) const
{
  // This base version maps every state to position 0; waveforms override it.
  s.phase = 0.0f;
  s.value = 0.0f;
}

void VX_BlepOsc::FromCyclePosition(VX_OscState& s) const
{
  s.phase = 0.0f;
  s.value = 0.0f;
}

void VX_BlepOsc::LaneToRecord(int lane, VX_OscState& s) const
{
  if (lane < 0)
  {
    s.increment = mMain.increment;
    s.secondIncrement = mMain.secondIncrement;
    s.phase = mMain.phase;
    s.value = mMain.value;
    s.direction = mMain.direction;
    s.amplitude = mMain.amplitude;
  }
  else
  {
    s.increment = mLanes.increment[lane];
    s.secondIncrement = mLanes.secondIncrement[lane];
    s.phase = mLanes.phase[lane];
    s.value = mLanes.value[lane];
    s.direction = mLanes.direction[lane];
    s.amplitude = mLanes.amplitude[lane];
  }
  // There is one mParam for all lanes, so each copy carries the same parameter.
  s.param = mParam;
}

void VX_BlepOsc::RecordToLane(const VX_OscState& s, int lane)
{
  if (lane < 0)
    mMain = {s.phase, s.value, s.direction, s.amplitude, s.increment, s.secondIncrement};
  else
  {
    mLanes.increment[lane] = s.increment;
    mLanes.secondIncrement[lane] = s.secondIncrement;
    mLanes.phase[lane] = s.phase;
    mLanes.value[lane] = s.value;
    mLanes.direction[lane] = s.direction;
    mLanes.amplitude[lane] = s.amplitude;
  }
  mParam = s.param;
}

void VX_BlepOsc::StateToRecord(VX_OscState& s) const
{
  for (int i = 0; i < kMaxLanes; ++i)
  {
    s.laneIncrement[i] = mLanes.increment[i];
    s.laneSecondIncrement[i] = mLanes.secondIncrement[i];
    s.lanePhase[i] = mLanes.phase[i];
    s.laneValue[i] = mLanes.value[i];
    s.laneDirection[i] = mLanes.direction[i];
    s.laneAmplitude[i] = mLanes.amplitude[i];
  }
  // The lane arrays are written first. LaneToRecord(-1) then fills the main fields and the
  // parameter.
  LaneToRecord(-1, s);
}

void VX_BlepOsc::RecordToState(const VX_OscState& s)
{
  for (int i = 0; i < kMaxLanes; ++i)
  {
    mLanes.increment[i] = s.laneIncrement[i];
    mLanes.secondIncrement[i] = s.laneSecondIncrement[i];
    mLanes.phase[i] = s.lanePhase[i];
    mLanes.value[i] = s.laneValue[i];
    mLanes.direction[i] = s.laneDirection[i];
    mLanes.amplitude[i] = s.laneAmplitude[i];
  }
  RecordToLane(s, -1);
}

void VX_BlepOsc::Restart()
{
  VX_OscState s;
  LaneToRecord(-1, s);
  // The record starts at cycle position 0. FromCyclePosition then turns that into the waveform's
  // own phase and value.
  s.phase = 0.0f;
  s.value = 0.0f;
  s.direction = mInitialDirection;
  s.amplitude = mInitialDirection;
  FromCyclePosition(s);
  RecordToLane(s, -1);
  // The next pitch setter call will recompute the increment instead of returning early.
  InvalidatePitchCaches();
}

void VX_BlepOsc::RestartLane(VX_OscState& reference, float offset, bool keepReferencePhase,
                             int lane, int laneCount)
{
  VX_OscState s;
  LaneToRecord(lane, s);
  // Unison lanes start lane / laneCount cycle-position units apart.
  if (!keepReferencePhase && laneCount > 0)
    reference.phase += static_cast<float>(lane) / static_cast<float>(laneCount);
  // The sync types' master runs over a different range.
  if (mTypeId == 4 || mTypeId == 5) offset = 0.5f * offset + 0.5f;
  // Where the lane would be had it started together with the reference; a silent reference
  // (increment 0) counts as ratio 1.
  const float ratio = reference.increment != 0.0f ? s.increment / reference.increment : 1.0f;
  // Example: lane increment 0.02, reference increment 0.01, reference phase 0.75 and offset 0.6
  // give 2.1, which wraps to 0.1.
  s.phase = WrapCyclePosition(ratio * reference.phase + offset);
  s.value = 0.0f;
  s.direction = mInitialDirection;
  s.amplitude = mInitialDirection;
  FromCyclePosition(s);
  RecordToLane(s, lane);
  InvalidatePitchCaches();
}
