// The whole instrument as a host hears it: pitch, the reference tone, stereo, de-click fades
// and numerical health under extreme settings.

#include "support/hosted_plugin.h"
#include "support/osc_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
constexpr int kBlock = 256;

std::vector<double> Slice(const std::vector<double>& x, int from, int to)
{
  return {x.begin() + from, x.begin() + to};
}

std::vector<float> ToFloat(const std::vector<double>& x)
{
  return {x.begin(), x.end()};
}

double Peak(const std::vector<double>& x)
{
  double peak = 0.0;
  for (double v : x)
    peak = std::max(peak, std::abs(v));
  return peak;
}

double LargestStep(const std::vector<double>& x)
{
  double step = 0.0;
  for (size_t i = 1; i < x.size(); ++i)
    step = std::max(step, std::abs(x[i] - x[i - 1]));
  return step;
}
} // namespace

TEST(Instrument, NoteSixtyNineSoundsAt440Hz)
{
  for (double rate : {44100.0, 48000.0, 96000.0})
  {
    HostedPlugin host(rate, kBlock);
    host.NoteOn(0, 69);
    const std::vector<double> left = host.RenderLeft(static_cast<int>(3 * rate), kBlock);
    const auto held = ToFloat(Slice(left, static_cast<int>(rate), static_cast<int>(3 * rate)));
    const double hz = osc_measure::MeasureFrequency(held, 440.0, rate);
    EXPECT_NEAR(osc_measure::Cents(hz, 440.0), 0.0, 0.1) << rate;
  }
}

TEST(Instrument, ReferenceToneIsA440TriangleAtQuarterLevel)
{
  constexpr double kRate = 44100.0;
  HostedPlugin host(kRate, kBlock);
  host.Set(kVolume, 0.0); // the tone ignores "Volume" and the notes
  host.SetText(kA440, "ON");
  std::vector<double> right;
  const std::vector<double> left = host.RenderLeft(2 * 44100, kBlock, &right);
  EXPECT_EQ(left, right);

  // Set before the first block, the switch starts on: the gain rises over 2000 frames.
  EXPECT_LE(Peak(Slice(left, 0, 600)), 0.25 * 600 / 2000);
  const auto steady = Slice(left, 44100, 2 * 44100);
  // Sampled about 100 times per cycle, the triangle's corners fall up to a half-step short.
  EXPECT_LE(Peak(steady), 0.25);
  EXPECT_GT(Peak(steady), 0.245);
  const double hz = osc_measure::MeasureFrequency(ToFloat(steady), 440.0, kRate);
  EXPECT_NEAR(osc_measure::Cents(hz, 440.0), 0.0, 0.05);

  host.SetText(kA440, "OFF");
  const std::vector<double> after = host.RenderLeft(44100, kBlock);
  EXPECT_GT(Peak(Slice(after, 0, 1000)), 0.2) << "keeps its level until the switch settles";
  EXPECT_EQ(Peak(Slice(after, 22050, 44100)), 0.0);
}

TEST(Instrument, UnisonStereoSpreadsLanesAcrossTheChannels)
{
  const struct
  {
    double stereo;
    bool identical;
  } cases[] = {{0.0, true}, {1.0, false}};
  for (const auto& c : cases)
  {
    HostedPlugin host(48000, kBlock);
    host.SetText(kUnisonVoices, "2 Voices");
    host.Set(kUnisonDetune, 0.5);
    host.Set(kUnisonStereo, c.stereo);
    host.RenderLeft(48000, kBlock); // the width gains settle
    host.NoteOn(0, 57);
    std::vector<double> right;
    const std::vector<double> left = host.RenderLeft(24000, kBlock, &right);
    ASSERT_GT(Peak(left), 0.01);
    EXPECT_EQ(left == right, c.identical) << c.stereo;
  }
}

TEST(Instrument, VoiceEmulationWidensAMonoVoice)
{
  for (std::string_view mode : {"4 Voice Emulation (Low CPU)", "8 Voice Emulation (Low CPU)"})
  {
    HostedPlugin host(48000, kBlock);
    host.SetText(kUnisonVoices, mode);
    host.Set(kUnisonStereo, 1.0); // no width control folding the ensemble back to mono
    host.NoteOn(0, 57);
    std::vector<double> right;
    const std::vector<double> left = host.RenderLeft(24000, kBlock, &right);
    ASSERT_GT(Peak(left), 0.01) << mode;
    EXPECT_NE(left, right) << mode;
  }
}

TEST(Instrument, RestartingASoundingNoteMakesNoStep)
{
  HostedPlugin host(44100, kBlock);
  host.SetText(kOscRestart, "Restart phase on note");
  host.SetText(kOsc1Type, "Triangle"); // no steps of its own
  host.Set(kAmpEnvSustain, 1.0);
  host.RenderLeft(4410, kBlock);
  host.NoteOn(0, 45);
  const std::vector<double> before = host.RenderLeft(44100, kBlock);
  host.NoteOn(0, 45); // same key: the same voice restarts its oscillators
  const std::vector<double> after = host.RenderLeft(4410, kBlock);
  const double steady = LargestStep(Slice(before, 22050, 44100));
  ASSERT_GT(steady, 0.0);
  EXPECT_LT(LargestStep(after), 1.25 * steady);
}

TEST(Instrument, StateLoadFadesTheLastSampleOutOverAHundredFrames)
{
  HostedPlugin host(44100, kBlock);
  host.NoteOn(0, 60);
  host.RenderLeft(80 * kBlock, kBlock);
  const double last = host.Left()[kBlock - 1];
  ASSERT_GT(std::abs(last), 1e-4);
  host.Engine().RequestReset();
  host.Render(kBlock);
  for (int i = 0; i < kBlock; ++i)
  {
    const double expected = last * std::max(0.0, 1.0 - 0.01 * (i + 1));
    ASSERT_NEAR(host.Left()[i], expected, 1e-6) << i;
  }
  EXPECT_EQ(host.Engine().Voices().NumActiveVoices(), 0) << "every voice stopped at once";
}

namespace
{

/** Every source at full level through one filter type with every modulation at full depth,
 *  eight notes across the keyboard and the pitch bend up: finite, no denormals, and bounded. */
void ExpectExtremeSettingsBounded(double rate, std::string_view filter)
{
  {
    HostedPlugin host(rate, kBlock);
    host.SetText(kFilterType, filter);
    host.SetText(kFilterDriveActive, "ON");
    host.SetText(kHighPassFilterActive, "ON");
    host.SetText(kUnisonVoices, "6 Voices");
    host.SetText(kQuality, "High");
    for (int level : {kOsc1Volume, kOsc2Volume, kSubVolume, kNoiseVolume, kRingModVolume,
                      kFilterResonance, kFilterDrive, kUnisonDetune, kVolume, kDrift})
      host.Set(level, 1.0);
    host.SetText(kOsc2Type, "Sync Saw");
    host.Set(kLfo1Freq, 50);
    host.Set(kLfo2Freq, 50);
    const std::pair<int, const char*> routes[] = {
        {kOsc1FreqModSource, "LFO1"},        {kOsc1ParamModSource, "LFO2"},
        {kOsc2FreqModSource, "LFO1 + LFO2"}, {kOsc2ParamModSource, "Amp Envelope"},
        {kFilterModSource, "LFO1"},
    };
    for (const auto& [index, source] : routes)
      host.SetText(index, source);
    for (int amount : {kOsc1FreqMod, kOsc1ParamMod, kOsc2FreqMod, kOsc2ParamMod, kFilterMod})
      host.Set(amount, 1.0);
    host.SetText(kPitchBendRange, "12");
    for (int note : {24, 36, 48, 60, 72, 84, 96, 108})
      host.NoteOn(0, note, 127);
    host.Midi(100, 14, 0x7F, 0x7F);

    std::vector<double> right;
    const std::vector<double> left = host.RenderLeft(static_cast<int>(rate / 2), kBlock, &right);
    for (const std::vector<double>* channel :
         {&left, static_cast<const std::vector<double>*>(&right)})
      for (double v : *channel)
      {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
        ASSERT_LT(std::abs(v), 64.0);
      }
  }
}

} // namespace

TEST(Instrument, ExtremeSettingsStayFiniteAndBounded)
{
  for (double rate : {22050.0, 44100.0, 96000.0, 192000.0})
    for (std::string_view filter : {"FILTER LP1", "FILTER LP2", "FILTER BP"})
    {
      SCOPED_TRACE(testing::Message() << filter << " at " << rate << " Hz");
      ExpectExtremeSettingsBounded(rate, filter);
    }
}

namespace
{

double Dbfs(double peak)
{
  return 20.0 * std::log10(peak);
}

} // namespace

TEST(Instrument, ResonantFilterStaysStableAtEverySampleRate)
{
  // Full resonance with the cutoff swept by noise reached the top of the cutoff range, where at
  // low rates the one-pole coefficient came so close to 1 that the loop gain grew to 1e5.
  for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 96000.0})
  {
    HostedPlugin host(rate, kBlock);
    host.Set(kFilterResonance, 1.0);
    host.Set(kFilterCutoff, 0.45);
    host.Set(kFilterMod, 0.6);
    host.SetText(kFilterModSource, "LFO2");
    host.SetText(kLfo2Type, "Noise");
    for (int note : {36, 48, 60, 72})
      host.NoteOn(0, note, 127);
    const std::vector<double> left = host.RenderLeft(static_cast<int>(3 * rate), kBlock);
    const double peak = Peak(left);
    ASSERT_TRUE(std::isfinite(peak)) << rate;
    EXPECT_LT(Dbfs(peak), 12.0) << rate;
    std::printf("resonant noise sweep at %.0f Hz: peak %+.1f dBFS\n", rate, Dbfs(peak));
  }
}

TEST(Instrument, NonFiniteSignalsNeverStayInTheInstrument)
{
  // An infinite mixer level fills the voices' filters and the delay lines with NaN; the host
  // must get silence instead, and the next notes must sound as if nothing had happened.
  HostedPlugin host(48000.0, kBlock);
  host.SetText(kDelayType, "DIFF DELAY");
  host.Set(kFxMix, 50.0);
  host.NoteOn(0, 60);
  host.RenderLeft(10 * kBlock, kBlock);

  host.Engine().WriteParamValue(kOsc1Volume, std::numeric_limits<float>::infinity());
  std::vector<double> right;
  const std::vector<double> poisoned = host.RenderLeft(4 * kBlock, kBlock, &right);
  for (const std::vector<double>* channel :
       {&poisoned, static_cast<const std::vector<double>*>(&right)})
    for (double v : *channel)
      ASSERT_TRUE(std::isfinite(v));

  host.Set(kOsc1Volume, 1.0);
  host.NoteOn(0, 64);
  const std::vector<double> after = host.RenderLeft(40 * kBlock, kBlock);
  for (double v : after)
    ASSERT_TRUE(std::isfinite(v));
  EXPECT_GT(Peak(Slice(after, 20 * kBlock, 40 * kBlock)), 0.05);
}

namespace
{

/** A short click: a note held for 5 ms with the shortest envelopes. */
void Click(HostedPlugin& host)
{
  host.Set(kAmpEnvAttack, 1.0);
  host.Set(kAmpEnvRelease, 50.0);
  host.NoteOn(0, 69, 127);
  host.Render(kBlock);
  host.NoteOff(0, 69);
}

/** First frame from `from` on whose level exceeds threshold, or -1. */
int FirstOnsetAfter(const std::vector<double>& x, int from, double threshold)
{
  for (int i = from; i < static_cast<int>(x.size()); ++i)
    if (std::abs(x[i]) > threshold) return i;
  return -1;
}

} // namespace

TEST(Instrument, FirstEchoComesAtTheSetTimeAfterInstantiation)
{
  // The delay time used to glide up from its initial value over the first seconds, so a song's
  // first echoes came early.
  constexpr double kRate = 48000.0;
  HostedPlugin host(kRate, kBlock);
  host.SetText(kDelayType, "DELAY");
  host.SetText(kFxTempoSync, "OFF");
  host.Set(kFxTime, 300.0);
  host.Set(kFxMix, 50.0);
  Click(host);
  const std::vector<double> out = host.RenderLeft(static_cast<int>(kRate), kBlock);
  // The click itself is over after its 50 ms release; the echo starts one delay time after it.
  const double echoMs =
      1000.0 * (FirstOnsetAfter(out, static_cast<int>(0.15 * kRate), 1e-3) + kBlock) / kRate;
  EXPECT_NEAR(echoMs, 300.0, 10.0);
  std::printf("first echo after instantiation: %.1f ms (set 300 ms)\n", echoMs);
}

TEST(Instrument, ASongSoundsTheSameHoweverLongTheInstanceRanBefore)
{
  // Rendering a song twice (a DAW's exports) must give the same samples: every reset starts
  // the effects' modulators from the same phase.
  const struct
  {
    const char* delay;
    const char* unison;
  } effects[] = {
      {"DIFF DELAY", "8 Voice Emulation (Low CPU)"},
      {"PHASE DELAY 2", "4 Voice Emulation (Low CPU)"},
      {"DELAY", "6 Voices * 8 Voice Emulation"},
  };
  for (const auto& effect : effects)
  {
    const auto song = [&](int silentBlocks)
    {
      HostedPlugin host(44100.0, kBlock);
      host.SetText(kDelayType, effect.delay);
      host.SetText(kUnisonVoices, effect.unison);
      host.Set(kFxMix, 60.0);
      host.Set(kFxParam3, 1.0);
      host.Set(kFxParam4, 0.7);
      host.RenderLeft(silentBlocks * kBlock, kBlock);
      host.Plug().OnReset();
      host.NoteOn(0, 57, 100);
      host.NoteOn(0, 64, 100);
      return host.RenderLeft(200 * kBlock, kBlock);
    };
    EXPECT_EQ(song(0), song(737)) << effect.delay << ", " << effect.unison;
  }
}

TEST(Instrument, RandomParametersAndNoteStormsStayBounded)
{
  // What a host's automation and a restless player can do: several random parameter values
  // and random notes in every block. Once a sync oscillator's restart spun for ever here.
  for (double rate : {88200.0, 176400.0, 192000.0})
  {
    HostedPlugin host(rate, kBlock);
    std::mt19937 random(static_cast<unsigned>(rate));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double peak = 0.0;
    for (int block = 0; block < static_cast<int>(rate) / kBlock; ++block)
    {
      for (int k = 0; k < 8; ++k)
      {
        const int index = static_cast<int>(random() % kNumParams);
        if (index == kA440) continue;
        host.Set(index, host.Plug().GetParam(index)->RealFromNormalised(unit(random)));
      }
      host.NoteOn(static_cast<int>(random() % kBlock), static_cast<int>(random() % 128),
                  1 + static_cast<int>(random() % 127));
      host.NoteOff(static_cast<int>(random() % kBlock), static_cast<int>(random() % 128));
      host.Render(kBlock);
      for (double v : host.Left())
      {
        ASSERT_TRUE(std::isfinite(v)) << rate;
        peak = std::max(peak, std::abs(v));
      }
    }
    EXPECT_LT(peak, 64.0) << rate;
    std::printf("random parameters and notes at %.0f Hz: peak %.2f\n", rate, peak);
  }
}
