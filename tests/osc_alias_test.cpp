// Band-limiting quality: the energy that folds back below the host's Nyquist frequency,
// relative to the harmonics there, for the saw and the square at high notes, both modes,
// against a naive oscillator at the same increment.

#include "dsp/audio_oscillators.h"
#include "support/osc_measure.h"

#include <gtest/gtest.h>

#include <memory>

using osc_measure::Mode;

namespace
{

constexpr double kOversampledRate = 192000.0;
constexpr double kHostNyquist = 24000.0;
constexpr int kLength = 1 << 16;

struct Case
{
  const char* name;
  bool square;
  int note;
  Mode mode;
  double floorDb; // band-limited alias-to-harmonic ratio stays below
};

// Measured: poly -73 to -75 dB at note 96, -70 to -71 at 108; table about -92 (the window's
// floor); naive -25 to -30.
const Case kCases[] = {
    {"saw", false, 96, Mode::kPoly, -68},    {"saw", false, 96, Mode::kTable, -85},
    {"saw", false, 108, Mode::kPoly, -66},   {"saw", false, 108, Mode::kTable, -85},
    {"square", true, 96, Mode::kPoly, -68},  {"square", true, 96, Mode::kTable, -85},
    {"square", true, 108, Mode::kPoly, -66}, {"square", true, 108, Mode::kTable, -85},
};

} // namespace

TEST(OscAliasing, BandLimitedFarBelowNaive)
{
  for (const Case& c : kCases)
  {
    std::unique_ptr<VX_BlepOsc> osc;
    if (c.square)
      osc = std::make_unique<VX_BlepOscPWM>();
    else
      osc = std::make_unique<VX_BlepOscSaw>();
    osc->SetSampleRate(static_cast<float>(kOversampledRate));
    osc->SetPitch(c.note / 128.0f);
    osc->SetParam(0.0f);
    osc_measure::RenderBlocks(*osc, c.mode, 256); // past the table latency
    const std::vector<float> limited = osc_measure::RenderBlocks(*osc, c.mode, kLength);
    const float inc = osc->Increment();
    const std::vector<float> naive =
        c.square ? osc_measure::NaiveSquare(inc, kLength) : osc_measure::NaiveSaw(inc, kLength);
    const double f0 = inc / 2.0 * kOversampledRate;
    const double limitedDb =
        osc_measure::MeasureAliasing(limited, f0, kOversampledRate, kHostNyquist).RatioDb();
    const double naiveDb =
        osc_measure::MeasureAliasing(naive, f0, kOversampledRate, kHostNyquist).RatioDb();
    const char* mode = osc_measure::ModeName(c.mode);
    EXPECT_LT(limitedDb, c.floorDb) << c.name << " note " << c.note << " " << mode;
    EXPECT_GT(naiveDb, c.floorDb + 30.0) << c.name << " note " << c.note << " naive";
  }
}
