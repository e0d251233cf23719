#include "render/note_name.h"

#include "render/number_text.h"

#include <cctype>

namespace
{
constexpr int kNotesPerOctave = 12;
} // namespace

std::optional<int> NoteNumberFromName(std::string_view text)
{
  static constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
  if (text.empty()) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int pitch = kPitchClass[letter - 'A'];
  std::string_view rest = text.substr(1);
  if (!rest.empty() && (rest[0] == '#' || rest[0] == 'b'))
  {
    pitch += rest[0] == '#' ? 1 : -1;
    rest.remove_prefix(1);
  }
  const std::optional<long long> octave = ParseInteger(rest);
  if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
  return static_cast<int>((*octave + 1) * kNotesPerOctave + pitch);
}

std::string NoteName(int note)
{
  static constexpr const char* kPitchNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                "F#", "G",  "G#", "A",  "A#", "B"};
  return kPitchNames[note % kNotesPerOctave] + std::to_string(note / kNotesPerOctave - 1);
}
