#include "preset/preset_source.h"

#include "plugin/vantrix.h"
#include "render/note_name.h"
#include "render/number_text.h"
#include "render/param_assignment.h"
#include "render/render_error.h"

#include <array>
#include <charconv>
#include <set>

namespace
{
constexpr int32_t kEmptyStep = -1;
constexpr std::string_view kEmptyStepText = "-";
constexpr int kHighestNote = 127;

/** A list entry by its text without the trailing spaces some texts carry ("8  "), which the
    reader's list fallback finds again; a number in the shortest form that reads back exactly. */
std::string ValueText(const IParam& param, double value)
{
  if (param.Type() == IParam::kTypeEnum)
  {
    const IParam::DisplayText* entry = param.FindDisplayText(value);
    if (entry)
    {
      const std::string_view text = entry->text.view();
      return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
    }
  }
  std::array<char, 32> buf{};
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), result.ptr);
}

double StartValue(const IParam& param)
{
  return param.Constrain(param.DefaultValue());
}

std::optional<int32_t> StepFromWord(std::string_view word)
{
  if (word == kEmptyStepText) return kEmptyStep;
  if (const std::optional<int> note = NoteNumberFromName(word)) return *note;
  const std::optional<long long> number = ParseInteger(word);
  if (number && *number >= -kStepNoteLimit && *number <= kStepNoteLimit)
    return static_cast<int32_t>(*number);
  return std::nullopt;
}

std::string StepText(int32_t step)
{
  if (step == kEmptyStep) return std::string(kEmptyStepText);
  if (step >= 0 && step <= kHighestNote) return NoteName(step);
  return std::to_string(step);
}
} // namespace

PresetSound ReadPresetSource(const IPlugProcessor& plug, const std::filesystem::path& path)
{
  PresetSound sound;
  for (int i = 0; i < kNumParams; ++i)
    sound.values[i] = StartValue(*plug.GetParam(i));
  sound.steps.fill(kEmptyStep);

  constexpr int kSequenceLine = -1;
  std::set<int> named; // parameter indices and kSequenceLine
  const auto nameOnce = [&](const ParamAssignment& line, int index)
  {
    if (!named.insert(index).second)
      throw UsageError(line.origin + ": \"" + line.name + "\" is named a second time");
  };
  for (const ParamAssignment& line : ReadParamsFile(path))
  {
    if (line.seconds) throw UsageError(line.origin + ": a preset holds no automation points");
    if (line.name == kSequenceName)
    {
      nameOnce(line, kSequenceLine);
      const std::optional<StoredSteps> steps = StepsFromText(line.value);
      if (!steps)
        throw UsageError(line.origin + ": bad sequence \"" + line.value +
                         "\" (expected notes such as C3 or D#4, or - for an empty step)");
      sound.steps = *steps;
      continue;
    }
    const ResolvedAssignment resolved = ResolveAssignment(plug, line);
    nameOnce(line, resolved.index);
    sound.values[resolved.index] = resolved.value;
  }
  return sound;
}

std::vector<std::string> PresetSourceLines(const IPlugProcessor& plug, const PresetSound& sound)
{
  std::vector<std::string> lines;
  for (int i = 0; i < kNumParams; ++i)
  {
    const IParam& param = *plug.GetParam(i);
    if (sound.values[i] != StartValue(param))
      lines.push_back(std::string(param.Name()) + "=" + ValueText(param, sound.values[i]));
  }
  if (const std::string steps = StepsText(sound.steps); !steps.empty())
    lines.push_back(std::string(kSequenceName) + "=" + steps);
  return lines;
}

PresetSound CurrentSound(const Vantrix& plug)
{
  PresetSound sound;
  for (int i = 0; i < kNumParams; ++i)
    sound.values[i] = plug.GetParam(i)->Value();
  for (int i = 0; i < VX_Arpeggiator::kNumStoredSteps; ++i)
    sound.steps[i] = plug.Engine().Arpeggiator().StepNote(i);
  return sound;
}

std::optional<StoredSteps> StepsFromText(std::string_view text)
{
  StoredSteps steps;
  steps.fill(kEmptyStep);
  std::size_t count = 0;
  for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;
       start = text.find_first_not_of(' ', start))
  {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::optional<int32_t> step = StepFromWord(text.substr(start, end - start));
    if (!step || count == steps.size()) return std::nullopt;
    steps[count++] = *step;
    start = end;
  }
  return steps;
}

std::string StepsText(const StoredSteps& steps)
{
  std::size_t count = steps.size();
  while (count > 0 && steps[count - 1] == kEmptyStep)
    --count;
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
  {
    if (i > 0) text += ' ';
    text += StepText(steps[i]);
  }
  return text;
}
