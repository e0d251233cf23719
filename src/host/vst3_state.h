#pragma once
// The component's state in a host's byte stream: the instrument's state chunk followed by the
// binding's int32 bypass flag (little-endian; always 0 for this instrument).
//
// Thread contract: the host's user-interface thread (its state calls).

#include "host/vst3/vst3_stream.h"
#include "plugin/state_codec.h"

#include <optional>

class IByteChunk;
class Vantrix;

/** Appends the binding's bypass flag (off) to an instrument state chunk, giving the component
    state as hosts store it. */
void AppendBypassFlag(IByteChunk& chunk);

/** Writes the chunk and the bypass flag; false (nothing written) when the instrument cannot
    write its state, or when the stream refuses bytes. */
bool WriteStateToStream(const Vantrix& plug, vst3::IBStream& stream);

/** Reads the whole stream as a component state, changing nothing: the instrument's chunk when it
    is whole (IsWholeStateChunk) and followed by a bypass flag of 0 or 1, else nothing. The host
    id selects WaveLab's way of reporting the end of its streams. */
std::optional<VX_StateChunk> ReadStateFromStream(vst3::IBStream& stream, int hostId);
