#pragma once
// Note names as musicians write them, C4 being MIDI note 60: notes on the command line and the
// sequencer steps of preset sources.

#include <optional>
#include <string>
#include <string_view>

/** The note number of a name such as C4 (60), F#3 or Bb2: letter, optional '#' or 'b', octave
    from -1 to 9. */
std::optional<int> NoteNumberFromName(std::string_view text);

/** The name of a note number from 0 to 127, sharps for the black keys: 61 is "C#4". */
std::string NoteName(int note);
