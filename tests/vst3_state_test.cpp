// The component state through the real module: the instrument's chunk followed by the int32
// bypass flag, restored bit for bit into another instance, and the failure cases.

#include "host/vst3_state.h"
#include "plugin/byte_chunk.h"
#include "plugin/vantrix.h"
#include "state_test_support.h"
#include "support/vst3_test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

using namespace vst3;

namespace
{
std::vector<uint8_t> ChunkBytes(const Vantrix& plug)
{
  IByteChunk chunk;
  EXPECT_TRUE(plug.WriteState(chunk));
  return {chunk.GetData(), chunk.GetData() + chunk.Size()};
}

/** A sound different from the defaults in a list, a number and a MIDI controller value. */
void ChangeSound(Vst3TestHost& host)
{
  ASSERT_TRUE(host.Start(48000.0, 64));
  host.Changes().Add(0, 0, 0.4);  // "Osc1 Type" entry 2
  host.Changes().Add(2, 10, 0.3); // "Osc1 Freq"
  host.Process(64);
  host.Controller().setParamNormalized(0, 0.4);
  host.Controller().setParamNormalized(2, 0.3);
}

/** The component state of a random sound with a preset path, so that every field has content. */
std::vector<uint8_t> RandomSoundState(unsigned seed, const std::string& presetPath = "ab.vxp")
{
  const auto plug = MakePlug();
  SetRandomSound(*plug, seed);
  IByteChunk chunk;
  WriteStateChunk(chunk, presetPath, StepsOf(*plug), ValuesOf(*plug));
  AppendBypassFlag(chunk);
  return BytesOf(chunk);
}

/** What the host reads back of every exported parameter. */
std::vector<double> HostValues(Vst3TestHost& host)
{
  IEditController& controller = host.Controller();
  std::vector<double> values;
  for (int32 i = 0; i < controller.getParameterCount(); ++i)
  {
    ParameterInfo info{};
    controller.getParameterInfo(i, info);
    values.push_back(controller.getParamNormalized(info.id));
  }
  return values;
}

/** The host-visible values of ids 0 to 93 that a component state stands for. */
std::vector<double> InstrumentValuesOf(const std::vector<uint8_t>& state)
{
  const auto plug = MakePlug();
  plug->ReadState(ChunkOf(state), 0);
  plug->AfterStateRestore();
  std::vector<double> values;
  for (int i = 0; i < kNumParams; ++i)
    values.push_back(plug->GetParam(i)->NormalisedValue());
  return values;
}

/** The peak of the last frames of the host's last block (left channel). */
float TailPeak(const Vst3TestHost& host, int frames)
{
  float peak = 0.0f;
  const std::vector<float>& left = host.Out32(0);
  for (std::size_t i = left.size() - static_cast<std::size_t>(frames); i < left.size(); ++i)
    peak = std::max(peak, std::fabs(left[i]));
  return peak;
}

void PokeInt32(std::vector<uint8_t>& bytes, std::size_t offset, int32 value)
{
  IByteChunk chunk;
  chunk.Put(&value);
  std::memcpy(bytes.data() + offset, chunk.GetData(), sizeof(value));
}

/** A stream whose every read reports failure although it delivers bytes (as WaveLab's do). */
class FailingReadStream final : public IBStream
{
public:
  explicit FailingReadStream(std::vector<uint8_t> bytes) : mInner(std::move(bytes)) {}
  tresult VST3_CALL queryInterface(const TUID iid, void** obj) override
  {
    return mInner.queryInterface(iid, obj);
  }
  uint32 VST3_CALL addRef() override { return 1; }
  uint32 VST3_CALL release() override { return 1; }
  tresult VST3_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    mInner.read(buffer, numBytes, numBytesRead);
    return kResultFalse;
  }
  tresult VST3_CALL write(void* buffer, int32 numBytes, int32* written) override
  {
    return mInner.write(buffer, numBytes, written);
  }
  tresult VST3_CALL seek(int64 pos, int32 mode, int64* result) override
  {
    return mInner.seek(pos, mode, result);
  }
  tresult VST3_CALL tell(int64* pos) override { return mInner.tell(pos); }

private:
  vst3host::MemoryStream mInner;
};
} // namespace

TEST(Vst3State, IsTheChunkFollowedByFourZeroBytes)
{
  Vst3TestHost host;
  const auto reference = std::make_unique<Vantrix>(std::string_view());
  std::vector<uint8_t> expected = ChunkBytes(*reference);
  expected.insert(expected.end(), 4, 0);
  EXPECT_EQ(host.GetState(), expected);
}

TEST(Vst3State, RestoresBitIdenticallyIntoAnotherInstance)
{
  Vst3TestHost first;
  ChangeSound(first);
  const std::vector<uint8_t> state = first.GetState();
  ASSERT_FALSE(state.empty());

  Vst3TestHost second;
  ASSERT_NE(second.GetState(), state);
  ASSERT_EQ(second.SetState(state), kResultOk);
  EXPECT_EQ(second.GetState(), state);
  // The host reads back what the instrument now holds.
  for (ParamID id = 0; id < kNumParams; ++id)
    EXPECT_EQ(second.Controller().getParamNormalized(id), first.Controller().getParamNormalized(id))
        << id;
  EXPECT_DOUBLE_EQ(second.Controller().getParamNormalized(0), 0.4);
}

TEST(Vst3State, SettingTheSameStateTwiceChangesNothing)
{
  Vst3TestHost first;
  ChangeSound(first);
  const std::vector<uint8_t> state = first.GetState();
  ASSERT_EQ(first.SetState(state), kResultOk);
  ASSERT_EQ(first.SetState(state), kResultOk);
  EXPECT_EQ(first.GetState(), state);
}

TEST(Vst3State, FailsWhenTheStreamEndsBeforeTheBypassFlag)
{
  Vst3TestHost first;
  ChangeSound(first);
  std::vector<uint8_t> state = first.GetState();
  const std::size_t chunkSize = state.size() - 4;

  for (std::size_t size : {chunkSize, chunkSize + 3, chunkSize - 100, std::size_t(0)})
  {
    Vst3TestHost second;
    const std::vector<uint8_t> truncated(state.begin(), state.begin() + size);
    EXPECT_EQ(second.SetState(truncated), kResultFalse) << size << " bytes";
  }
  // A complete chunk without the flag is refused as a whole: nothing of it is applied.
  Vst3TestHost second;
  const std::vector<uint8_t> before = second.GetState();
  EXPECT_EQ(second.SetState(std::vector<uint8_t>(state.begin(), state.begin() + chunkSize)),
            kResultFalse);
  EXPECT_EQ(second.GetState(), before);
}

TEST(Vst3State, RefusedStatesLeaveTheSoundAndEveryHostValueAsTheyWere)
{
  const std::string path = "ab.vxp";
  const std::vector<uint8_t> valid = RandomSoundState(11, path);
  const std::size_t chunkSize = valid.size() - 4;
  const std::size_t pathEnd = 6 + path.size();
  using Bytes = std::vector<uint8_t>;
  const struct
  {
    const char* what;
    std::function<void(Bytes&)> mutate;
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"version only", [](Bytes& b) { b.resize(2); }},
      {"ends in the path", [&](Bytes& b) { b.resize(pathEnd - 1); }},
      {"ends in the steps", [&](Bytes& b) { b.resize(pathEnd + 100); }},
      {"ends in the values", [&](Bytes& b) { b.resize(chunkSize - 100); }},
      {"ends before the bypass flag", [&](Bytes& b) { b.resize(chunkSize); }},
      {"ends in the bypass flag", [&](Bytes& b) { b.resize(chunkSize + 2); }},
      {"negative path length", [](Bytes& b) { PokeInt32(b, 2, -1); }},
      {"path length past the end", [&](Bytes& b) { PokeInt32(b, 2, int32(b.size())); }},
      {"path 4 bytes too long", [&](Bytes& b) { PokeInt32(b, 2, int32(path.size() + 4)); }},
      {"version 0", [](Bytes& b) { b[0] = 0; }},
      {"negative version", [](Bytes& b) { b[0] = b[1] = 0xFF; }},
      {"a version after the current one", [](Bytes& b) { b[0] = 5; }},
      {"bypass flag 2", [&](Bytes& b) { PokeInt32(b, chunkSize, 2); }},
      {"bypass flag -1", [&](Bytes& b) { PokeInt32(b, chunkSize, -1); }},
  };

  constexpr int kFrames = 64; // the block ChangeSound sets up
  Vst3TestHost host;
  ChangeSound(host);
  host.Events().Add(vst3host::NoteOnEvent(0, 0, 60, 1.0f));
  for (int block = 0; block < 16; ++block)
    host.Process(kFrames);
  const std::vector<uint8_t> state = host.GetState();
  const std::vector<double> hostValues = HostValues(host);
  ASSERT_GT(TailPeak(host, kFrames), 0.01f) << "the note sounds";

  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = valid;
    c.mutate(bytes);
    EXPECT_EQ(host.SetState(bytes), kResultFalse);
    EXPECT_EQ(host.GetState(), state);
    EXPECT_EQ(HostValues(host), hostValues);
    // A restore would have silenced the voices, with a fade shorter than these blocks.
    for (int block = 0; block < 4; ++block)
      host.Process(kFrames);
    EXPECT_GT(TailPeak(host, kFrames), 0.01f) << "the note still sounds";
  }
}

TEST(Vst3State, EveryVersionAWriterUsedLoadsAsTheInstrumentReadsIt)
{
  for (int version = 1; version <= 4; ++version)
  {
    SCOPED_TRACE(version);
    std::vector<uint8_t> state = RandomSoundState(12);
    state[0] = static_cast<uint8_t>(version);
    Vst3TestHost host;
    ASSERT_EQ(host.SetState(state), kResultOk);
    const std::vector<double> expected = InstrumentValuesOf(state);
    for (ParamID id = 0; id < kNumParams; ++id)
      ASSERT_EQ(host.Controller().getParamNormalized(id), expected[id]) << id;
    EXPECT_EQ(InstrumentValuesOf(host.GetState()), expected) << "the instrument holds them too";
  }
}

TEST(Vst3State, DamagedStatesAreTakenWholeOrNotAtAll)
{
  // Byte changes, cuts and insertions anywhere in valid states: every one is either refused
  // without a trace or restored with the host seeing what the instrument then holds.
  const std::vector<uint8_t> states[] = {RandomSoundState(14), RandomSoundState(15, ""),
                                         RandomSoundState(16, "/presets/Lead.vxp")};
  std::mt19937 random(13);
  Vst3TestHost host;
  int refused = 0, restored = 0;
  for (int round = 0; round < 300; ++round)
  {
    std::vector<uint8_t> bytes = states[round % 3];
    std::uniform_int_distribution<std::size_t> position(0, bytes.size() - 1);
    switch (round / 3 % 3)
    {
    case 0:
      for (int i = 0; i < 1 + round % 4; ++i)
        bytes[position(random)] ^= static_cast<uint8_t>(1u << (random() % 8));
      break;
    case 1:
      bytes.resize(position(random));
      break;
    default:
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(position(random)),
                   static_cast<std::size_t>(1 + random() % 8), static_cast<uint8_t>(random()));
      break;
    }
    const std::vector<uint8_t> before = host.GetState();
    const std::vector<double> hostValues = HostValues(host);
    if (host.SetState(bytes) == kResultOk)
    {
      ++restored;
      const std::vector<double> expected = InstrumentValuesOf(host.GetState());
      for (ParamID id = 0; id < kNumParams; ++id)
        ASSERT_EQ(host.Controller().getParamNormalized(id), expected[id]) << round << ": " << id;
    }
    else
    {
      ++refused;
      ASSERT_EQ(host.GetState(), before) << round;
      ASSERT_EQ(HostValues(host), hostValues) << round;
    }
  }
  EXPECT_GT(refused, 50);
  EXPECT_GT(restored, 50);
}

TEST(Vst3State, OldVersionResetsPhaseOffsetsAndTheHostSeesIt)
{
  Vst3TestHost first;
  ASSERT_EQ(first.Controller().setParamNormalized(54, 0.1), kResultOk);
  std::vector<uint8_t> state = first.GetState();
  state[0] = 3; // int16 version, little-endian, at the start of the chunk
  state[1] = 0;

  Vst3TestHost second;
  ASSERT_EQ(second.SetState(state), kResultOk);
  EXPECT_DOUBLE_EQ(second.Controller().getParamNormalized(54),
                   second.Controller().plainParamToNormalized(54, 0.5));
}

TEST(Vst3State, ReadsWaveLabStreamsThatReportFailure)
{
  Vst3TestHost first;
  ChangeSound(first);
  const std::vector<uint8_t> state = first.GetState();
  const struct
  {
    const char* hostName;
    tresult result;
  } cases[] = {{"WaveLab Pro", kResultOk}, {"Cubase", kResultFalse}};
  for (const auto& c : cases)
  {
    Vst3TestHost second(c.hostName);
    FailingReadStream stream(state);
    EXPECT_EQ(second.Component().setState(&stream), c.result) << c.hostName;
  }
}

TEST(Vst3State, HostWritingBackWhatItReadChangesNothing)
{
  // Hosts restore a song's state and then send their own copy of each parameter's value.
  Vst3TestHost first;
  ChangeSound(first);
  Vst3TestHost second;
  ASSERT_EQ(second.SetState(first.GetState()), kResultOk);
  const std::vector<uint8_t> restored = second.GetState();
  ASSERT_TRUE(second.Start(48000.0, 64));
  // Ardour keeps its copies in single precision.
  for (ParamID id = 0; id < kNumParams; ++id)
  {
    const auto value = static_cast<float>(second.Controller().getParamNormalized(id));
    second.Controller().setParamNormalized(id, value);
    second.Changes().Add(id, 0, value);
  }
  second.Process(64);
  EXPECT_EQ(second.GetState(), restored);
}

TEST(Vst3State, ControllerKeepsNoStateOfItsOwn)
{
  Vst3TestHost host;
  ChangeSound(host);
  const std::vector<uint8_t> before = host.GetState();
  vst3host::MemoryStream empty;
  EXPECT_EQ(host.Controller().setState(&empty), kResultOk);
  EXPECT_EQ(host.Controller().setComponentState(&empty), kResultOk);
  vst3host::MemoryStream written;
  EXPECT_EQ(host.Controller().getState(&written), kResultOk);
  EXPECT_TRUE(written.Bytes().empty());
  EXPECT_EQ(host.GetState(), before);
}
