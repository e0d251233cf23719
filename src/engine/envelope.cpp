/*
 * Turns each stage time in milliseconds into a per-sample step at the current rate, recomputed
 * whenever the time, the rate or the peak changes, and steps the level one sample at a time
 * through the stages.
 */
#include "engine/envelope.h"

#include "dsp/smoothing.h"

#include <algorithm>

VX_Envelope::VX_Envelope()
{
  SetSampleRate(mSampleRate);
}

void VX_Envelope::UpdateAttackIncrement()
{
  // Linear attack over the attack time: at 44100 Hz, peak 1 and 5 ms the step is 1 / 220.5 per
  // sample. A zero or negative time reaches the peak in one sample.
  mAttackIncrement = mAttackMs > 0.0f
                         ? std::clamp(mPeak / ((mSampleRate / 1000.0f) * mAttackMs), 0.0f, 1.0f)
                         : 1.0f;
}

void VX_Envelope::SetSampleRate(float rate)
{
  mSampleRate = rate;
  UpdateAttackIncrement();
  mDecayCoefficient = OnePoleCoefficient(mDecayMs, rate);
  mReleaseCoefficient = OnePoleCoefficient(mReleaseMs, rate);
  mFastCoefficient = OnePoleCoefficient(kSettleTimeMs, rate);
}

void VX_Envelope::SetAttack(float ms)
{
  mAttackMs = ms;
  UpdateAttackIncrement();
}

void VX_Envelope::SetDecay(float ms)
{
  mDecayMs = ms;
  mDecayCoefficient = OnePoleCoefficient(ms, mSampleRate);
}

void VX_Envelope::SetSustain(float level)
{
  mSustain = level;
  mSustainTarget = level * mPeak;
}

void VX_Envelope::SetRelease(float ms)
{
  mReleaseMs = ms;
  mReleaseCoefficient = OnePoleCoefficient(ms, mSampleRate);
}

void VX_Envelope::Trigger(float peak, bool resetLevel)
{
  if (resetLevel) mLevel = 0.0f;
  mPeak = peak;
  mSustainTarget = peak * mSustain;
  UpdateAttackIncrement();
  // A level already above the new peak, as after a softer legato note, glides down through the
  // settle stage instead of attacking.
  mStage = mLevel > peak ? kSettle : kAttack;
}

float VX_Envelope::ProcessOtherStage()
{
  switch (mStage)
  {
  case kAttack:
    mLevel += mAttackIncrement;
    if (mLevel > mPeak)
    {
      mLevel = mPeak;
      mStage = kDecay;
    }
    break;
  case kDecay:
    Decay();
    break;
  case kRelease:
    mLevel -= mLevel * mReleaseCoefficient;
    if (mLevel < kReleaseFloor) mStage = kIdle; // this sample still returns the small level
    break;
  case kSettle:
    mLevel += (mPeak - mLevel) * mFastCoefficient;
    if (mLevel - mPeak < kReleaseFloor)
    {
      mLevel = mPeak;
      mStage = kDecay;
    }
    break;
  case kIdle:
    mLevel = 0.0f;
    break;
  }
  return mLevel;
}

void VX_Envelope::RestartRamp()
{
  mPeak = 0.5f;
  mLevel = 0.0f;
  UpdateAttackIncrement();
  mStage = kAttack;
}

float VX_Envelope::AdvanceRamp(int samples)
{
  // Stops early at the peak, which the min in AdvanceRamp makes exact; a stopped ramp (peak 0)
  // does nothing.
  for (int i = 0; i < samples && mLevel != mPeak; ++i)
    AdvanceRamp();
  return mLevel;
}
