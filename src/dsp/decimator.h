#pragma once
// 2:1 half-band decimator: a symmetric 119-tap FIR at the input rate (centre tap 1, taps at even
// distance from the centre 0, the 60 taps at odd distance c0 ... c29, c29 ... c0 with c0
// outermost) followed by keeping every second output, in transposed form. Its DC gain is 2, so
// two cascaded stages (4x down to 1x) have gain 4, which the caller removes with a factor 0.25.
// Latency: 59 input samples.
//
// Thread contract: audio thread.

class VX_Decimator
{
public:
  static constexpr int kNumSideTaps = 60;

  /** Runs the AVX2 path where the processor has it. */
  VX_Decimator();
  /** The AVX2 path when avx2 (only where VX_CpuHasAvx2() holds), else the plain one; both give
   *  the same bits. */
  explicit VX_Decimator(bool avx2) : mAvx2(avx2) {}

  /** Consumes two consecutive input samples and returns one output sample. */
  float Process(float first, float second);
  /** Process for a caller whose input may stand still (the mix without a voice): a pair that
   *  repeated often enough costs nothing. See mHeldCalls. */
  float ProcessHeld(float first, float second);
  /** Whether ProcessHeld with the last pair again returns HeldOutput without computing. */
  bool IsHeld() const { return mHeldCalls >= kNumSideTaps; }
  float HeldOutput() const { return mHeldOutput; }
  /** Forgets all past input. */
  void Clear();

private:
  float Filter(float first, float second);

  // Transposed form: mState[i] holds the part of the output due i + 1 calls from now that the
  // inputs so far contribute. The first sample of a pair meets the side taps; the second meets
  // the centre tap 30 calls later (59 input samples).
  float mState[kNumSideTaps - 1] = {};
  // After kNumSideTaps - 1 calls with one pair (to the bit), every state holds only that pair's
  // contributions, so each further call leaves the state as it is and, from the next one on,
  // returns the same output: ProcessHeld then returns it without computing.
  float mHeldPair[2] = {};
  int mHeldCalls = 0; // calls computed with mHeldPair in a row
  float mHeldOutput = 0.0f;
  bool mAvx2 = false; // the state update runs in AVX2 vectors
};
