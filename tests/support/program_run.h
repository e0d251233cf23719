#pragma once
// Running a program of the build as a user does, through the system's command interpreter (the
// POSIX shell, or cmd.exe on Windows), which keeps the tests free of process APIs.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_run
{
#if defined(_WIN32)
// cmd.exe keeps double-quoted text together; the program splits its command line by the same
// quotes. The whole line is quoted once more because cmd.exe strips the outer pair.
inline std::string Quoted(const std::string& arg)
{
  return "\"" + arg + "\"";
}
inline std::string Line(const std::string& command)
{
  return "\"" + command + "\"";
}
constexpr const char* kNullDevice = "NUL";
#else
inline std::string Quoted(const std::string& arg)
{
  std::string quoted = "'";
  for (char c : arg)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
inline std::string Line(const std::string& command)
{
  return command;
}
constexpr const char* kNullDevice = "/dev/null";
#endif

/** A captured stream as text: on Windows, programs write line ends as CRLF in text mode, which
    reads back as LF, as any text reader of the system does. */
inline std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
#if defined(_WIN32)
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
#endif
  return text;
}
} // namespace program_run

struct ProgramResult
{
  int status = -1;
  std::string out;
  std::string err;
};

/** Runs program (a path of the build) with args; its standard output and error are captured in
    files in logDir. status is the exit status, or -1 when the program could not be run. */
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& logDir)
{
  using namespace program_run;
  std::string command = Quoted(std::filesystem::path(program).make_preferred().string());
  for (const std::string& arg : args)
    command += " " + Quoted(arg);
  const std::filesystem::path out = logDir / "stdout", err = logDir / "stderr";
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
  ProgramResult result;
#if defined(_WIN32)
  // cmd.exe passes the program's exit status on as its own.
  result.status = std::system(Line(command).c_str());
#else
  const std::filesystem::path status = logDir / "status";
  command += "; echo $? >" + Quoted(status.string());
  if (std::system(command.c_str()) != 0) return result;
  result.status = std::stoi(ReadText(status));
#endif
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}

/** Runs program with args, its output discarded; true on exit status 0. */
inline bool RunProgramQuietly(const std::string& program, const std::vector<std::string>& args)
{
  using namespace program_run;
  std::string command = Quoted(std::filesystem::path(program).make_preferred().string());
  for (const std::string& arg : args)
    command += " " + Quoted(arg);
  command += std::string(" >") + kNullDevice + " 2>&1";
  return std::system(Line(command).c_str()) == 0;
}
