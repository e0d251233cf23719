#pragma once
// Phase wrapping that never depends on repeated float subtraction making progress: past 2^24 a
// "phase -= 1" no longer changes the phase, and a wrap loop built on it would spin for ever.

#include <cmath>

/** Most wraps one sample can need: increments are at most 1, so a state in its range wraps a
 *  few times per sample. The bound only stops a corrupted state from hanging the audio thread. */
constexpr int kMaxWrapsPerSample = 8;

/** x moved by whole periods into [low, low + period) with floor, so a position far outside the
 *  range costs no more than a near one; a position inside the range is returned unchanged, and
 *  a non-finite one becomes low. */
inline float WrapInto(float x, float low, float period)
{
  if (x >= low && x < low + period) return x;
  if (!std::isfinite(x)) return low;
  const float wrapped = x - period * std::floor((x - low) / period);
  return wrapped < low + period ? wrapped : low; // rounding can land on the upper end
}
