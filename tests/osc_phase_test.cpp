// Phase state across restarts and waveform changes: conversions that stay inside their cycle
// range whatever state they are handed, and a waveform change on a sounding oscillator that
// gives the new waveform exactly as a restart at the same position would.

#include "dsp/audio_oscillators.h"
#include "engine/osc_slot.h"
#include "support/osc_factory.h"
#include "support/osc_measure.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace
{

constexpr float kRate = 192000.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct PhaseRange
{
  const char* name;
  OscFactory make;
  float low, high; // the phase field's range after a conversion
};

const PhaseRange kWaveforms[] = {
    {"triangle", Make<VX_BlepOscTri>(), 0.0f, 1.0f},
    {"saw", Make<VX_BlepOscSaw>(), -1.0f, 1.0f},
    {"pulse", Make<VX_BlepOscPWM>(), -1.0f, 2.0f}, // [-w, 1) low half, [w, 1 + w) high half
    {"sync pulse", Make<VX_BlepOscPulseSync>(), 0.0f, 1.0f},
    {"sync saw", Make<VX_BlepOscSawSync>(), 0.0f, 2.0f},
    {"saw to pulse", Make<VX_BlepOscVariable>(), 0.0f, 1.0f},
    {"off", Make<VX_BlepOscOff>(), -0.25f, 0.25f},
};

TEST(OscCyclePosition, ConversionsLandInRangeFromAnyPosition)
{
  // Far positions once made the conversion loops subtract 1 for ever (past 2^24 the
  // subtraction no longer changes a float); a slave far behind a slow master did the same.
  const float positions[] = {0.3f, 1.7f, 2.5f, -0.6f, 3e7f, -3e7f, 1e30f, kInf, -kInf, kNaN};
  const struct
  {
    float increment, secondIncrement;
  } speeds[] = {{0.01f, 0.037f}, {1e-12f, 0.5f}, {2.7e-17f, 2.0f}, {0.0f, 0.5f}};
  for (const PhaseRange& w : kWaveforms)
    for (float c : positions)
      for (const auto& speed : speeds)
      {
        auto osc = w.make();
        VX_OscState s;
        osc->LaneToRecord(-1, s);
        s.increment = speed.increment;
        s.secondIncrement = speed.secondIncrement;
        s.phase = c;
        s.value = 0.0f;
        s.direction = s.amplitude = osc->InitialDirection();
        osc->FromCyclePosition(s);
        SCOPED_TRACE(testing::Message() << w.name << " c=" << c << " inc=" << speed.increment);
        EXPECT_GE(s.phase, w.low);
        EXPECT_LT(s.phase, w.high);
        EXPECT_TRUE(std::isfinite(s.value));
        EXPECT_TRUE(std::abs(s.direction) == 1.0f || std::abs(s.direction) == 2.0f);
      }
}

TEST(OscCyclePosition, SyncSlaveRestartsAtTheMasterCrossing)
{
  // From position c the master stands m past its crossing, and the slave has run inc2 / inc
  // times as far since it restarted there: whole slave cycles toggle the pulse.
  const float inc = 0.01f;
  for (float ratio : {2.0f, 3.7f, 37.3f, 1000.5f})
    for (float c : {0.15f, 0.55f, 1.3f, 1.85f})
    {
      VX_BlepOscPulseSync osc;
      VX_OscState s;
      osc.LaneToRecord(-1, s);
      s.increment = inc;
      s.secondIncrement = inc * ratio;
      s.phase = c;
      s.direction = osc.InitialDirection();
      osc.FromCyclePosition(s);

      const double m = std::fmod(static_cast<double>(c) + 2.0, 1.0);
      const double slave = m * ratio;
      const double cycles = std::floor(slave);
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << " c " << c);
      EXPECT_NEAR(s.phase, m, 1e-6);
      EXPECT_NEAR(s.value, slave - cycles, 2e-3);
      EXPECT_EQ(s.direction, std::fmod(cycles, 2.0) == 1.0 ? 1.0f : -1.0f);
    }
}

TEST(OscCyclePosition, RenderingACorruptedStateReturns)
{
  // A state far outside its range must not hang the audio thread in the per-sample wraps.
  for (const PhaseRange& w : kWaveforms)
    for (float phase : {3e7f, 1e30f, kInf})
    {
      auto osc = w.make();
      osc->SetSampleRate(kRate);
      osc->SetPitch(0.6f);
      VX_OscState s;
      osc->LaneToRecord(-1, s);
      s.phase = phase;
      s.value = phase;
      osc->RecordToLane(s, -1);
      for (int lane = 0; lane < VX_BlepOsc::kMaxLanes; ++lane)
        osc->RecordToLane(s, lane);
      osc->RenderBlockPoly();
      osc->RenderBlockTable();
      osc->RenderLanesPoly(VX_BlepOsc::kMaxLanes);
      osc->RenderLanesTable(VX_BlepOsc::kMaxLanes);
      SUCCEED() << w.name;
    }
}

TEST(SilentOscillator, HostSampleShortcutStepsAsFourSamplesWould)
{
  // The silent oscillator moves four samples at once, and the voices' bank four oscillators at
  // once; both must give the bits of four single steps that each wrap by half a cycle while
  // the phase is at or above a quarter.
  const auto stepByStep = [](float phase, float increment)
  {
    for (int t = 0; t < VX_BlepOsc::kBlockSize; ++t)
    {
      phase += increment;
      for (int k = 0; k < 8 && phase >= 0.25f; ++k)
        phase -= 0.5f;
    }
    return phase;
  };
  const float kCases[][2] = {
      {0.0f, 0.001f}, {0.2499f, 0.00002f}, {0.249f, 0.001f}, {0.1f, 0.3f},
      {-0.25f, 0.6f}, {0.3f, 0.0f},        {0.24f, -0.01f},  {-0.2f, -0.2f},
      {kNaN, 0.01f},  {0.0f, kNaN},        {1e30f, 0.001f},  {0.3f, -0.02f},
  };
  alignas(16) float phases[4], increments[4], fours[4];
  for (size_t c = 0; c < std::size(kCases); c += 4)
  {
    for (int lane = 0; lane < 4; ++lane)
    {
      phases[lane] = kCases[c + lane][0];
      increments[lane] = kCases[c + lane][1];
    }
    VX_BlepOscOff::AdvancePhase(VX_Float4::Load(phases), VX_Float4::Load(increments)).Store(fours);
    for (int lane = 0; lane < 4; ++lane)
    {
      const float expected = stepByStep(phases[lane], increments[lane]);
      const float one = VX_BlepOscOff::AdvancePhase(phases[lane], increments[lane]);
      EXPECT_EQ(std::bit_cast<uint32_t>(one), std::bit_cast<uint32_t>(expected)) << c + lane;
      EXPECT_EQ(std::bit_cast<uint32_t>(fours[lane]), std::bit_cast<uint32_t>(expected))
          << c + lane;
    }
  }
}

// --- Waveform changes on a sounding oscillator -----------------------------------------------

constexpr int kNumMainTypes = 6;
const char* const kMainTypeNames[kNumMainTypes] = {"Triangle",   "Saw",      "Pulse",
                                                   "Sync Pulse", "Sync Saw", "Saw to Pulse"};

OscFactory MainType(int type)
{
  switch (type)
  {
  case 0:
    return Make<VX_BlepOscTri>();
  case 1:
    return Make<VX_BlepOscSaw>();
  case 2:
    return Make<VX_BlepOscPWM>();
  case 3:
    return Make<VX_BlepOscPulseSync>();
  case 4:
    return Make<VX_BlepOscSawSync>();
  default:
    return Make<VX_BlepOscVariable>();
  }
}

bool IsSyncType(int type)
{
  return type == 3 || type == 4;
}

struct Playing
{
  float pitch = 0.75f;
  float param = 0.3f;

  void Block(VX_BlepOsc& osc, std::vector<float>* out = nullptr) const
  {
    osc.SetPitch(pitch);
    osc.SetParam(param);
    osc.RenderBlockPoly();
    if (out) out->insert(out->end(), osc.Output(), osc.Output() + VX_BlepOsc::kBlockSize);
  }
};

/** Switches a sounding slot from one type to another; returns what it plays afterwards and
 *  the cycle position it had at the switch. */
std::vector<float> PlaySwitch(int from, int to, int blocks, float& position)
{
  const Playing play;
  VX_MainOscSlot slot;
  slot.ForEach([](VX_BlepOsc& osc) { osc.SetSampleRate(kRate); });
  slot.SelectType(from, play.param);
  slot.Active().Restart();
  for (int b = 0; b < 137; ++b)
    play.Block(slot.Active());

  VX_OscState s;
  slot.Active().LaneToRecord(-1, s);
  slot.Active().ToCyclePosition(s);
  position = s.phase;

  slot.SelectType(to, play.param);
  std::vector<float> out;
  for (int b = 0; b < blocks; ++b)
    play.Block(slot.Active(), &out);
  return out;
}

/** What a note restarted at that cycle position plays with the same waveform. */
std::vector<float> PlayRestarted(int type, int blocks, float position)
{
  const Playing play;
  auto osc = MainType(type)();
  osc->SetSampleRate(kRate);
  osc->SetPitch(play.pitch);
  osc->SetParam(play.param);
  VX_OscState reference;
  osc->LaneToRecord(-1, reference);
  reference.phase = position;
  // The sync types map a phase offset o to 0.5 o + 0.5; -1 maps to no offset.
  osc->RestartLane(reference, IsSyncType(type) ? -1.0f : 0.0f, true, -1, 0);
  std::vector<float> out;
  for (int b = 0; b < blocks; ++b)
    play.Block(*osc, &out);
  return out;
}

TEST(OscWaveformChange, EveryPairGivesTheRestartedWaveform)
{
  // The sync types take one master cycle (the sync saw's is twice as long) to restart their
  // slave; the others agree once the band-limiting correction of the old waveform is out.
  const int blocks = 300;
  const int compareFrom = 200 * VX_BlepOsc::kBlockSize;
  for (int from = 0; from < kNumMainTypes; ++from)
    for (int to = 0; to < kNumMainTypes; ++to)
    {
      float position = 0.0f;
      const std::vector<float> switched = PlaySwitch(from, to, blocks, position);
      const std::vector<float> restarted = PlayRestarted(to, blocks, position);
      double worst = 0.0;
      for (size_t i = compareFrom; i < switched.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<double>(switched[i]) - restarted[i]));
      EXPECT_LT(worst, 1e-4) << kMainTypeNames[from] << " -> " << kMainTypeNames[to];
    }
}

TEST(OscWaveformChange, SawToTriangleHasTheTrianglesHarmonics)
{
  // A triangle's odd harmonics fall as 1 / n^2: -19.08, -27.96 and -33.80 dB for 3, 5, 7.
  float position = 0.0f;
  const std::vector<float> x = PlaySwitch(1, 0, 4000, position);
  auto osc = MainType(0)();
  osc->SetSampleRate(kRate);
  const double f0 = osc->LookupIncrement(Playing{}.pitch) / 2.0; // cycles per sample
  const int length = 12000;
  const double fundamental = std::abs(osc_measure::Demodulate(x, f0, 2000, length));
  for (int n : {3, 5, 7})
  {
    const double level = std::abs(osc_measure::Demodulate(x, n * f0, 2000, length));
    const double db = 20.0 * std::log10(level / fundamental);
    EXPECT_NEAR(db, -40.0 * std::log10(n), 0.3) << "harmonic " << n;
    std::printf("saw -> triangle, harmonic %d: %.2f dB\n", n, db);
  }
}

} // namespace
