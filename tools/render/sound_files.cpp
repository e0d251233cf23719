#include "render/sound_files.h"

#include "platform/file_io.h"
#include "platform/utf8_path.h"
#include "plugin/vantrix.h"
#include "render/render_error.h"

#include <cstdint>
#include <limits>

namespace
{
void ReportWritten(std::ostream* out, const std::filesystem::path& path, const char* what,
                   std::size_t size)
{
  if (out) *out << "wrote " << Utf8FromPath(path) << ": " << what << ", " << size << " bytes\n";
}
} // namespace

void RestoreStateFile(Vantrix& plug, const std::filesystem::path& path)
{
  // A chunk addresses its bytes with int positions.
  constexpr std::size_t kMaxChunkSize = std::numeric_limits<int>::max();
  std::error_code error;
  const auto bytes = ReadFileBytes(Utf8FromPath(path), kMaxChunkSize, error);
  if (!bytes)
    throw FileError(Utf8FromPath(path) + ": cannot read the file (" + error.message() + ")");
  if (bytes->size() == kMaxChunkSize)
    throw FileError(Utf8FromPath(path) + ": too large for a state chunk");
  IByteChunk chunk;
  chunk.PutBytes(bytes->data(), static_cast<int>(bytes->size()));
  const int end = plug.ReadState(chunk, 0);
  plug.AfterStateRestore();
  if (end < 0)
    throw FileError(Utf8FromPath(path) + ": not a complete state chunk (it ends early, after " +
                    std::to_string(bytes->size()) + " bytes)");
}

void LoadPresetFromFile(Vantrix& plug, const std::filesystem::path& path)
{
  const std::string problem = plug.TryLoadPresetFile(Utf8FromPath(path));
  if (!problem.empty()) throw FileError(Utf8FromPath(path) + ": " + problem);
}

void SavePresetToFile(Vantrix& plug, const std::filesystem::path& path, std::ostream* out)
{
  const std::string problem = plug.TrySavePresetFile(Utf8FromPath(path));
  if (!problem.empty()) throw FileError(Utf8FromPath(path) + ": " + problem);
  ReportWritten(out, path, "preset file", kPresetFileSize);
}

void SaveStateFile(const Vantrix& plug, const std::filesystem::path& path, std::ostream* out)
{
  IByteChunk chunk;
  plug.WriteState(chunk);
  const std::error_code error = WriteFileBytes(
      Utf8FromPath(path),
      std::span<const uint8_t>(chunk.GetData(), static_cast<std::size_t>(chunk.Size())));
  if (error)
    throw FileError(Utf8FromPath(path) + ": cannot write the file (" + error.message() + ")");
  ReportWritten(out, path, "state chunk", static_cast<std::size_t>(chunk.Size()));
}
