#pragma once
// Standard MIDI File bytes built by hand, for the renderer's tests.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

using MidiBytes = std::vector<uint8_t>;

/** The header chunk: format, number of tracks and division (ticks per quarter note). */
inline MidiBytes Header(int format, int tracks, int division)
{
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          0,
          static_cast<uint8_t>(format),
          0,
          static_cast<uint8_t>(tracks),
          static_cast<uint8_t>(division >> 8),
          static_cast<uint8_t>(division & 0xFF)};
}

/** A chunk: its four-character id, its big-endian length, its body. */
inline MidiBytes Chunk(const char* id, const MidiBytes& body)
{
  const auto n = static_cast<uint32_t>(body.size());
  MidiBytes chunk(8 + body.size());
  for (int i = 0; i < 4; ++i)
  {
    chunk[i] = static_cast<uint8_t>(id[i]);
    chunk[4 + i] = static_cast<uint8_t>(n >> (24 - 8 * i));
  }
  std::copy(body.begin(), body.end(), chunk.begin() + 8);
  return chunk;
}

inline MidiBytes Track(const MidiBytes& events)
{
  return Chunk("MTrk", events);
}

inline MidiBytes Concat(std::initializer_list<MidiBytes> parts)
{
  MidiBytes all;
  for (const MidiBytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline const MidiBytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};
/** The longest delta time a file can hold (four bytes of seven bits): 0x0FFFFFFF ticks. */
inline const MidiBytes kLongestDelta = {0xFF, 0xFF, 0xFF, 0x7F};
